// Draws boxes, polygons and text, then runs a screen loop that reports every
// key code and mouse press on standard output, each line at once, until Esc
// or q. Its last line gives the share of one core the loop used.
#include <chrono>
#include <cstdio>
#include <ctime>

#include "platform/graphics/bgi.h"
#include "platform/graphics/input.h"
#include "platform/graphics/input_wiring.h"

namespace {

// Tries out drawing, text, keys and mouse in one run. main registers the driver and font before
// initgraph, draws a fixed scene, then polls for input in a loop with no wait of its own.
// last_buttons holds the buttons of the previous pass, so a held button is reported once, and the
// clocks start after the scene so that they time the loop alone.
void draw_scene() {
    using namespace bgi;
    // The corners run from (0, 0) to (639, 479) and back, so the fill covers the whole screen.
    int polygon[] = {0, 0, 0, getmaxy(), getmaxx(), getmaxy(), getmaxx(), 0, 0, 0};
    setfillstyle(SOLID_FILL, BLUE);
    setcolor(BLUE);
    fillpoly(5, polygon);
    setcolor(LIGHTGRAY);
    rectangle(20, 20, 300, 120);
    setcolor(WHITE);
    rectangle(18, 18, 302, 122);
    int triangle[] = {340, 120, 420, 20, 500, 120, 340, 120};
    setfillstyle(SOLID_FILL, RED);
    setcolor(BLACK);
    fillpoly(4, triangle);
    int zigzag[] = {520, 120, 550, 20, 580, 120, 610, 20};
    setcolor(YELLOW);
    drawpoly(4, zigzag);
    settextstyle(SMALL_FONT, HORIZ_DIR, 1);
    // Has to follow settextstyle, whose size 1 would put the factor back to 3/5; 5/3 equals size
    // 6.
    setusercharsize(5, 3, 5, 3);
    setcolor(WHITE);
    outtextxy(30, 40, "Calibrate and Test");
    setcolor(LIGHTGRAY);
    outtextxy(30, 70, "0123456789 gjpqy ()[]");
    // 1.4 lies between sizes 5 (4/3) and 6 (5/3), so only a user factor gives it.
    setusercharsize(14, 10, 14, 10);
    outtextxy(30, 150, "The quick brown fox jumps over the lazy dog.");
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
    setcolor(LIGHTGREEN);
    outtextxy(30, 190, "Default 8x8 font: ABCDEFGHIJ abcdefghij 0123456789");
    for (int c = 0; c < 16; ++c) {
        setfillstyle(SOLID_FILL, c);
        setcolor(WHITE);
        // Each swatch starts 36 pixels after the last: c = 15 spans x 570 to 600, still on the
        // screen.
        int swatch[] = {30 + 36 * c, 220, 30 + 36 * c, 250, 60 + 36 * c, 250, 60 + 36 * c, 220};
        fillpoly(4, swatch);
    }
}

}  // namespace

int main() {
    bgi::registerbgidriver(bgi::LinkedDriver::egavga);
    bgi::registerbgifont(bgi::LinkedFont::small);
    int driver = bgi::DETECT, mode = 0;
    bgi::initgraph(&driver, &mode, "");
    draw_scene();
    std::uint16_t last_buttons = 0;
    const std::clock_t cpu_start = std::clock();
    const auto wall_start = std::chrono::steady_clock::now();
    for (bool done = false; !done;) {
        if (platform::input::kbhit()) {
            const int code = platform::input::getch();
            // These codes announce a second one for the same key. Left unread, it would count as a
            // key of its own, and a scan code of 113 would end the loop as q.
            if (code == 0 || code == 224) {
                std::printf("key %d %d\n", code, platform::input::getch());
            } else {
                std::printf("key %d\n", code);
                done = code == 27 || code == 'q';
            }
            std::fflush(stdout);
        }
        const platform::mousedrv::MouseState mouse = platform::input::mouse_state();
        if ((mouse.buttons & 1) != 0 && (last_buttons & 1) == 0) {
            std::printf("press %d %d\n", mouse.x, mouse.y);
            bgi::setfillstyle(bgi::SOLID_FILL, bgi::WHITE);
            bgi::setcolor(bgi::WHITE);
            // The outline includes its corners, so this covers 4 by 4 pixels.
            int square[] = {mouse.x,     mouse.y,     mouse.x + 3, mouse.y,
                            mouse.x + 3, mouse.y + 3, mouse.x,     mouse.y + 3};
            bgi::fillpoly(4, square);
        }
        if ((mouse.buttons & 1) == 0 && (last_buttons & 1) != 0)
            std::printf("release %d %d\n", mouse.x, mouse.y);
        if (mouse.buttons != last_buttons)
            std::fflush(stdout);
        last_buttons = mouse.buttons;
    }
    // Processor time over elapsed time: 0.5 s used in 10 s prints 5.0%. Both are read before
    // closegraph, so closing the display is not counted.
    const double cpu_s = double(std::clock() - cpu_start) / CLOCKS_PER_SEC;
    const double wall_s =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_start).count();
    bgi::closegraph();
    // A share of a run too short for the clock's resolution says nothing.
    if (wall_s < 0.1)
        std::printf("loop cpu not measured (%.2f s is too short)\n", wall_s);
    else
        std::printf("loop cpu %.1f%% of %.2f s\n", 100.0 * cpu_s / wall_s, wall_s);
    return 0;
}
