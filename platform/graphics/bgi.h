// A BGI-like raster: one 640x480 screen of 16 colour indexes with the default
// EGA/VGA palette, the drawing, image and text operations of BGI with its
// coordinates (origin top left, inclusive corners), and the built-in
// EGA/VGA driver and fonts. Everything drawn is clipped to the screen.
#pragma once

#include <cstddef>
#include <cstdint>

namespace bgi {

constexpr int screen_width = 640;
constexpr int screen_height = 480;

enum Colour : int {
    BLACK = 0,
    BLUE,
    GREEN,
    CYAN,
    RED,
    MAGENTA,
    BROWN,
    LIGHTGRAY,
    DARKGRAY,
    LIGHTBLUE,
    LIGHTGREEN,
    LIGHTCYAN,
    LIGHTRED,
    LIGHTMAGENTA,
    YELLOW,
    WHITE,
};

// Drivers and modes of detectgraph/initgraph; graphresult codes.
constexpr int DETECT = 0;
constexpr int VGA = 9;
constexpr int VGAHI = 2;
constexpr int grOk = 0;
constexpr int grInvalidDriver = -4;
constexpr int grInvalidFont = -13;

// The driver and font linked into the program, for registerbgidriver and
// registerbgifont.
enum class LinkedDriver { egavga };
enum class LinkedFont { small };
// Give the driver number (VGA) or font number (SMALL_FONT); negative when
// registration fails, which happens only on request of the test hook below.
int registerbgidriver(LinkedDriver driver);
int registerbgifont(LinkedFont font);

void detectgraph(int* driver, int* mode);
// Clears the screen, resets colours and text style and opens the display
// (a window or headless, see VSDOS_VIDEO). When a window is asked for on a
// display that DISPLAY or WAYLAND_DISPLAY names and none opens there, it
// says so on standard error and ends the program (platform::end_program)
// with `no_window_status`.
void initgraph(int* driver, int* mode, const char* path);
constexpr int no_window_status = 5;
int graphresult();
// Closes the display; writes the screenshot named by VSDOS_SCREENSHOT first.
void closegraph();

struct viewporttype {
    int left = 0, top = 0, right = 0, bottom = 0, clip = 0;
};
void getviewsettings(viewporttype* viewport);  // always (0, 0, 639, 479), clipping on
int getmaxx();
int getmaxy();

void setcolor(int colour);
int getcolor();
// Shows palette colour `colour` for index 0, as BGI does.
void setbkcolor(int colour);
constexpr int EMPTY_FILL = 0;
constexpr int SOLID_FILL = 1;
// Every pattern other than EMPTY_FILL fills solid.
void setfillstyle(int pattern, int colour);
void cleardevice();

void putpixel(int x, int y, int colour);
int getpixel(int x, int y);  // 0 outside the screen
// Bresenham, both end points drawn, in the current colour.
void line(int x1, int y1, int x2, int y2);
void rectangle(int left, int top, int right, int bottom);
// `points` holds x, y pairs. drawpoly draws the n - 1 segments between them;
// fillpoly fills the interior (even-odd rule, closing edge implied) in the
// fill colour, then outlines the closed polygon in the current colour.
void drawpoly(int count, const int* points);
void fillpoly(int count, const int* points);

// Images: two little-endian 16-bit words (width - 1, height - 1), then one
// colour index per pixel, row by row. Pixels off the screen read as 0 and
// are not written.
constexpr int COPY_PUT = 0;
constexpr int XOR_PUT = 1;
constexpr int OR_PUT = 2;
constexpr int AND_PUT = 3;
constexpr int NOT_PUT = 4;  // index 15 - c
std::size_t imagesize(int left, int top, int right, int bottom);
void getimage(int left, int top, int right, int bottom, void* image);
void putimage(int left, int top, const void* image, int operation);

// Text. The small font is stroked; the default font is an 8x8 bitmap (8
// pixels per character times the size). Only horizontal text is drawn.
constexpr int DEFAULT_FONT = 0;
constexpr int SMALL_FONT = 2;
constexpr int HORIZ_DIR = 0;
constexpr int USER_CHAR_SIZE = 0;
// Sizes 1 ... 10 scale the small font by 3/5, 2/3, 3/4, 1, 4/3, 5/3, 2, 5/2,
// 3, 4 of its native size; USER_CHAR_SIZE keeps the user factor.
void settextstyle(int font, int direction, int size);
// Replaces the small font's factor and makes it the active one.
void setusercharsize(int mult_x, int div_x, int mult_y, int div_y);
// The font, direction and size last set (USER_CHAR_SIZE after
// setusercharsize), so that settextstyle can put them back. Text is always
// justified left and top.
constexpr int LEFT_TEXT = 0;
constexpr int TOP_TEXT = 2;
struct textsettingstype {
    int font = DEFAULT_FONT, direction = HORIZ_DIR, charsize = 1;
    int horiz = LEFT_TEXT, vert = TOP_TEXT;
};
void gettextsettings(textsettingstype* settings);
int textwidth(const char* text);
int textheight(const char* text);
// Draws with the top left of the text at (x, y); for the small font the
// baseline lies at y + textheight.
void outtextxy(int x, int y, const char* text);

// The colour index at (x, y) straight from the framebuffer, for tests.
std::uint8_t pixel_at(int x, int y);
// Writes the framebuffer as a PNG with the palette; false on failure.
bool write_screenshot(const char* path);

namespace testing {
// Makes the next registration of the driver or the font fail. The variable
// VSDOS_BGI_FAIL=driver|font does the same for a whole program run.
void fail_next_driver_registration();
void fail_next_font_registration();
}  // namespace testing

}  // namespace bgi
