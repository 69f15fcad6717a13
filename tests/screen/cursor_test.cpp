#include <gtest/gtest.h>

#include <array>

#include "platform/graphics/bgi.h"
#include "screen/cursor.h"
#include "screen/hit_test.h"
#include "screen/loop.h"
#include "toolkit_rig.h"

namespace screen_test {
namespace {

using screen::ScreenItem;
using screen::SoftwareCursor;

// A background where every pixel's colour depends on its position.
void paint_pattern() {
    for (int y = 0; y < bgi::screen_height; ++y)
        for (int x = 0; x < bgi::screen_width; ++x) bgi::putpixel(x, y, (x + 3 * y) % 16);
}
int pattern(int x, int y) {
    return (x + 3 * y) % 16;
}
// The 8x8 square at (x, y) shows the pattern inverted (or plain).
bool square_shows(int x, int y, bool inverted) {
    for (int dy = 0; dy < 8; ++dy)
        for (int dx = 0; dx < 8; ++dx) {
            const int expected = inverted ? 15 - pattern(x + dx, y + dy) : pattern(x + dx, y + dy);
            if (bgi::pixel_at(x + dx, y + dy) != expected)
                return false;
        }
    return true;
}

TEST_F(Toolkit, CursorInvertsItsSquareAndRestoresTheBackgroundWhenMovedOrHidden) {
    EXPECT_EQ(bgi::imagesize(0, 0, 7, 7), 4u + 64u);  // the cursor's saved image
    paint_pattern();
    EXPECT_FALSE(cursor.shown());
    cursor.show_at(100, 50);
    EXPECT_TRUE(square_shows(100, 50, true));
    EXPECT_EQ(pixel(108, 50), pattern(108, 50));
    EXPECT_EQ(pixel(100, 58), pattern(100, 58));

    cursor.move(104, 52);  // overlapping the old square
    EXPECT_TRUE(square_shows(104, 52, true));
    EXPECT_EQ(pixel(100, 50), pattern(100, 50));
    EXPECT_EQ(pixel(103, 59), pattern(103, 59));

    cursor.move(104, 52);  // already there: not inverted back
    EXPECT_TRUE(square_shows(104, 52, true));

    cursor.hide();
    EXPECT_EQ(cursor.drawn_x(), SoftwareCursor::hidden);
    EXPECT_TRUE(square_shows(104, 52, false));
    cursor.hide();  // hidden already: nothing
    EXPECT_TRUE(square_shows(104, 52, false));
}

TEST_F(Toolkit, CursorStaysOnTheScreenWhateverTheDriverReports) {
    paint_pattern();
    struct Case {
        std::int16_t x, y, drawn_x, drawn_y;
    };
    const Case cases[] = {
        {700, 500, 632, 472}, {639, 100, 632, 100}, {632, 472, 632, 472},
        {10, 479, 10, 472},   {-4, -1, 0, 0},  // -1 would read as hidden
    };
    cursor.show_at(0, 0);
    for (const Case& c : cases) {
        cursor.move(c.x, c.y);
        EXPECT_EQ(cursor.drawn_x(), c.drawn_x) << c.x << "," << c.y;
        EXPECT_EQ(cursor.drawn_y(), c.drawn_y) << c.x << "," << c.y;
        EXPECT_TRUE(square_shows(c.drawn_x, c.drawn_y, true));
    }
    cursor.hide();
    mouse.x = 900;
    mouse.y = -1;
    cursor.show();  // at the mouse position, clamped alike
    EXPECT_EQ(cursor.drawn_x(), 632);
    EXPECT_EQ(cursor.drawn_y(), 0);
    cursor.hide();
    EXPECT_TRUE(square_shows(632, 472, false));
    EXPECT_TRUE(square_shows(0, 0, false));
}

TEST_F(Toolkit, NestedDrawingsShowTheCursorOnlyAtTheEndOfTheOutermost) {
    paint_pattern();
    mouse.x = 20;
    mouse.y = 30;
    cursor.show();
    {
        screen::CursorHidden outer(cursor);
        EXPECT_FALSE(cursor.shown());
        { screen::CursorHidden inner(cursor); }
        EXPECT_FALSE(cursor.shown());
        bgi::putpixel(21, 31, 9);  // drawn under the cursor's square
    }
    EXPECT_EQ(cursor.drawn_x(), 20);
    cursor.hide();
    EXPECT_EQ(pixel(21, 31), 9);  // the background saved after the drawing
}

TEST_F(Toolkit, FollowingTheMouseDetectsPressAndRelease) {
    script.pointer(10, 10);
    script.pointer(12, 10, 1);
    script.pointer(13, 10, 1);
    script.pointer(14, 11, 0);
    cursor.show_at(0, 0);
    EXPECT_FALSE(screen::follow_mouse(context));
    EXPECT_TRUE(screen::follow_mouse(context));
    EXPECT_EQ(cursor.drawn_x(), 12);
    EXPECT_FALSE(screen::follow_mouse(context));
    EXPECT_FALSE(mouse.released());
    screen::wait_release(context);
    EXPECT_TRUE(mouse.released());
    EXPECT_EQ(cursor.drawn_x(), 14);
    EXPECT_EQ(cursor.drawn_y(), 11);
    screen::wait_release(context);  // the button is up already: no wait
    EXPECT_TRUE(script.done());
}

TEST(HitTest, TheCursorSquareDecidesAndEarlierItemsWin) {
    const std::array<ScreenItem, 3> items = {{
        {100, 100, 200, 150},
        {150, 120, 300, 200},  // overlaps item 0
        {400, 400, 410, 410},
    }};
    struct Case {
        std::int16_t x, y, item;
    };
    const Case cases[] = {
        {160, 130, 0},                                 // in both: the earlier one
        {250, 160, 1}, {93, 100, 0},                   // square's right edge x + 7 touches x1
        {92, 100, -1}, {201, 151, 1},  {200, 150, 0},  // square starts on x2, y2
        {395, 393, 2}, {411, 405, -1}, {0, 0, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(screen::hit_test(std::span<const ScreenItem>(items), c.x, c.y), c.item)
            << c.x << "," << c.y;

    screen::Screen s;
    s.items = const_cast<ScreenItem*>(items.data());
    s.hit_count = 2;  // the third is only a reference
    EXPECT_EQ(screen::hit_test(s, 395, 393), -1);
    EXPECT_EQ(screen::hit_test(s, 250, 160), 1);
}

}  // namespace
}  // namespace screen_test
