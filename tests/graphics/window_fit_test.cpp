// Where the screen stands in a window of any size, and which screen pixel a
// window pixel shows.
#include "platform/graphics/window_fit.h"

#include <gtest/gtest.h>

namespace {

using bgi::detail::ScreenPoint;
using bgi::detail::ShownArea;

TEST(WindowFit, TheScreenTakesTheLargestWholeScaleOrElseThe4To3ThatFits) {
    const struct {
        int width, height;
        ShownArea area;
    } cases[] = {
        {640, 480, {0, 0, 640, 480}},
        {1280, 960, {0, 0, 1280, 960}},
        {1300, 1000, {10, 20, 1280, 960}},   // scale 2, bars all round
        {1000, 1000, {180, 260, 640, 480}},  // scale 1 although 4:3 would give 1000x750
        {1920, 1080, {320, 60, 1280, 960}},  // a wide screen: bars left and right
        {2560, 1440, {320, 0, 1920, 1440}},
        {320, 480, {0, 120, 320, 240}},  // smaller than the screen: 4:3 fitted
        {600, 200, {167, 0, 266, 200}},
        {0, 0, {0, 0, 0, 0}},
        {-5, 100, {0, 50, 0, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(bgi::detail::shown_area(c.width, c.height), c.area) << c.width << "x" << c.height;
}

TEST(WindowFit, AWindowPixelShowsTheScreenPixelUnderIt) {
    const ShownArea area{10, 20, 1280, 960};
    const struct {
        int x, y;
        ScreenPoint screen;
    } cases[] = {
        {10, 20, {0, 0}},        {11, 21, {0, 0}},        {12, 20, {1, 0}},
        {211, 321, {100, 150}},  {9, 19, {0, 0}},  // the bars give the nearest edge
        {1289, 979, {639, 479}}, {1299, 999, {639, 479}}, {-40, 500, {0, 240}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(bgi::detail::screen_point(area, c.x, c.y), c.screen) << c.x << "," << c.y;
    EXPECT_EQ(bgi::detail::screen_point(ShownArea{}, 5, 5), (ScreenPoint{0, 0}));

    // Each screen pixel read back at the middle of its square lies on itself;
    // in a window smaller than the screen, it lies inside the shown area.
    for (const ShownArea shown : {area, ShownArea{0, 0, 640, 480}, ShownArea{5, 5, 1920, 1440}})
        for (const ScreenPoint p : {ScreenPoint{0, 0}, ScreenPoint{100, 150}, {639, 479}}) {
            const ScreenPoint middle = bgi::detail::window_point(shown, p.x, p.y);
            EXPECT_EQ(bgi::detail::screen_point(shown, middle.x, middle.y), p) << shown.width;
        }
    const ShownArea small = bgi::detail::shown_area(600, 200);
    const ScreenPoint corner = bgi::detail::window_point(small, 639, 479);
    EXPECT_EQ(corner, (ScreenPoint{small.x + small.width - 1, small.height - 1}));
}

}  // namespace
