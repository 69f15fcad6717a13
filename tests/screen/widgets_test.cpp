/*
 * Paints the screen in a colour that the tests pass to no widget, draws a widget and samples
 * pixels, so whatever is still GREEN was left alone. The slider tests also check the arithmetic
 * that turns steps and mouse columns into a value, and the last test draws beneath a shown mouse
 * cursor.
 */
#include <gtest/gtest.h>

#include "platform/graphics/bgi.h"
#include "screen/fill_box.h"
#include "screen/slider.h"
#include "toolkit_rig.h"

namespace screen_test {
namespace {

using screen::ArrowDirection;
using screen::ScreenItem;

class Widgets : public Toolkit {
  protected:
    void SetUp() override {
        Toolkit::SetUp();
        paint(bgi::GREEN);
    }
    static void paint(int colour) {
        for (int y = 0; y < bgi::screen_height; ++y)
            for (int x = 0; x < bgi::screen_width; ++x) bgi::putpixel(x, y, colour);
    }
    // WHITE and LIGHTGRAY pixels in the value box of `bar`.
    static std::pair<int, int> value_text(const ScreenItem& bar) {
        // The value box runs from 33 to 73 pixels right of the bar's edge, in the bar's rows: 533
        // to 573 for a bar ending at 500.
        int white = 0, grey = 0;
        for (int y = bar.y1; y <= bar.y2; ++y)
            for (int x = bar.x2 + 33; x <= bar.x2 + 73; ++x) {
                white += bgi::pixel_at(x, y) == bgi::WHITE;
                grey += bgi::pixel_at(x, y) == bgi::LIGHTGRAY;
            }
        return {white, grey};
    }

    const ScreenItem bar{250, 45, 500, 65};  // 249 pixels of bar
};

TEST_F(Widgets, FillBoxWithInsetKeepsAMarginAndDrawsItsBottomRule) {
    // The inset moves each side in by 1, so the outline runs from 11, 11 to 29, 19; the extra rule
    // takes row 18 and leaves rows 12 to 17 to the fill.
    screen::fill_box(cursor, {10, 10, 30, 20}, 1, bgi::WHITE, bgi::RED);
    EXPECT_TRUE(outlined(10, 10, 30, 20, bgi::GREEN));  // the old contents
    EXPECT_TRUE(outlined(11, 11, 29, 19, bgi::WHITE));
    EXPECT_TRUE(all_of(12, 18, 28, 18, bgi::WHITE));  // the rule above the lower edge
    EXPECT_TRUE(all_of(12, 12, 28, 17, bgi::RED));

    screen::fill_box(cursor, {40, 10, 60, 20}, 0, bgi::BLUE, bgi::BLUE);
    EXPECT_TRUE(all_of(40, 10, 60, 20, bgi::BLUE));
    EXPECT_EQ(pixel(39, 15), bgi::GREEN);
}

TEST_F(Widgets, ArrowsPointTheirWayFilledAndOutlined) {
    const ScreenItem box{225, 45, 245, 65};
    struct Case {
        ArrowDirection direction;
        int vertices[6];
        int inside_x, inside_y;
    };
    const Case cases[] = {
        {ArrowDirection::up, {229, 61, 235, 49, 241, 61}, 235, 58},
        {ArrowDirection::down, {229, 49, 235, 61, 241, 49}, 235, 52},
        {ArrowDirection::left, {229, 55, 241, 49, 241, 61}, 237, 55},
        {ArrowDirection::right, {229, 61, 229, 49, 241, 55}, 233, 55},
    };
    for (const Case& c : cases) {
        for (const int fill : {int{bgi::RED}, int{bgi::WHITE}}) {
            paint(bgi::GREEN);
            // With no inset given the arrow keeps 4 pixels from the box: 225 to 245 becomes 229 to
            // 241, and the tip lies on the middle line, x 235 or y 55.
            screen::draw_arrow(cursor, box, c.direction, fill, bgi::BLACK);
            for (int v = 0; v < 6; v += 2)
                EXPECT_EQ(pixel(c.vertices[v], c.vertices[v + 1]), bgi::BLACK);
            EXPECT_EQ(pixel(c.inside_x, c.inside_y), fill);
            EXPECT_TRUE(outlined(225, 45, 245, 65, bgi::GREEN));
            EXPECT_EQ(pixel(228, 55), bgi::GREEN);
        }
    }
    // The panel's inset of 6.
    paint(bgi::GREEN);
    screen::draw_arrow(cursor, box, ArrowDirection::left, bgi::RED, bgi::BLACK, 6);
    EXPECT_EQ(pixel(231, 55), bgi::BLACK);
    EXPECT_EQ(pixel(230, 55), bgi::GREEN);
    EXPECT_EQ(pixel(239, 51), bgi::BLACK);
}

TEST_F(Widgets, SliderFillsRedUpToItsValueAndBlackAfter) {
    struct Case {
        std::int16_t value, maximum;
        int red_end;  // last red x, 0 for none
    };
    // Red covers value / maximum of the 249 pixels, rounded down: 25 of 50 gives 124, so red ends
    // at 250 + 124 = 374, and 1 of 50 gives 4 and ends at 254.
    const Case cases[] = {{25, 50, 374}, {1, 50, 254}, {50, 50, 499}, {0, 50, 0}, {8, 8, 499}};
    for (const Case& c : cases) {
        paint(bgi::GREEN);
        screen::draw_slider(cursor, bar, c.value, c.maximum, false);
        const int black_start = c.red_end == 0 ? 251 : c.red_end + 1;
        if (c.red_end != 0) {
            EXPECT_TRUE(all_of(251, 50, c.red_end, 60, bgi::RED)) << c.value;
            EXPECT_EQ(pixel(c.red_end, 61), bgi::GREEN);
        }
        // A full bar puts black_start at 500, past its last column, and leaves no black to check.
        // Black reaches row 61, one lower than red.
        if (black_start < 499) {
            EXPECT_TRUE(all_of(black_start, 50, 499, 61, bgi::BLACK)) << c.value;
            EXPECT_EQ(pixel(black_start, 62), bgi::GREEN);
        }
        EXPECT_EQ(pixel(250, 55), bgi::GREEN);
        EXPECT_EQ(pixel(500, 55), bgi::GREEN);
        EXPECT_EQ(pixel(300, 49), bgi::GREEN);
        // The value box, at rest.
        EXPECT_TRUE(outlined(533, 45, 573, 65, bgi::BLUE));
        EXPECT_EQ(pixel(532, 55), bgi::GREEN);
        EXPECT_EQ(pixel(574, 55), bgi::GREEN);
        EXPECT_EQ(value_text(bar).first, 0);
        EXPECT_GT(value_text(bar).second, 0);
    }
}

TEST_F(Widgets, SliderStepsAndClicksStayWithinOneToMaximum) {
    struct Step {
        std::int16_t value, maximum, delta, result;
    };
    // Sums are held between 1 and the maximum: 3 - 5 gives 1, 48 + 5 gives 50, and a delta of 0
    // still lifts 0 to 1.
    const Step steps[] = {
        {3, 50, -5, 1}, {48, 50, 5, 50}, {10, 50, 5, 15}, {1, 8, -1, 1}, {8, 8, 1, 8}, {0, 8, 0, 1},
    };
    for (const Step& s : steps) {
        std::int16_t value = s.value;
        screen::step_slider(cursor, bar, value, s.maximum, s.delta);
        EXPECT_EQ(value, s.result) << s.value << " + " << s.delta;
        EXPECT_GT(value_text(bar).first, 0);  // highlighted
        EXPECT_EQ(value_text(bar).second, 0);
    }
    struct Click {
        std::int16_t mouse_x, result;
    };
    // Column 375 is half way from 250 to 500 and gives 25 of 50. Columns outside the bar give the
    // nearest end, 1 or 50.
    const Click clicks[] = {{200, 1}, {250, 1}, {375, 25}, {500, 50}, {639, 50}};
    for (const Click& c : clicks) {
        std::int16_t value = 17;
        screen::slider_from_mouse(cursor, bar, value, 50, c.mouse_x);
        EXPECT_EQ(value, c.result) << c.mouse_x;
    }
    // A bar or maximum without extent divides by nothing.
    std::int16_t value = 5;
    // Corners at 10 and 11 leave no column between them to measure against, and the value drops to
    // 1.
    screen::slider_from_mouse(cursor, {10, 10, 11, 20}, value, 50, 11);
    EXPECT_EQ(value, 1);
    screen::draw_slider(cursor, bar, 5, 0, false);
    EXPECT_TRUE(all_of(251, 50, 499, 61, bgi::BLACK));
}

TEST_F(Widgets, WidgetsDrawUnderTheCursorWithoutLeavingItsImageBehind) {
    paint(bgi::GREEN);
    mouse.x = 300;
    mouse.y = 52;
    cursor.show();
    // The widget has to take the cursor off while it paints. Otherwise the GREEN saved from under
    // the cursor would come back at hide() and leave a patch in the red bar.
    screen::draw_slider(cursor, bar, 50, 50, true);
    EXPECT_TRUE(cursor.shown());
    EXPECT_EQ(pixel(300, 52), 15 - bgi::RED);
    cursor.hide();
    EXPECT_TRUE(all_of(251, 50, 499, 60, bgi::RED));
}

}  // namespace
}  // namespace screen_test
