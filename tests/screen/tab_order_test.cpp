#include <gtest/gtest.h>

#include "screen/tab_order.h"

namespace {

struct TabCase {
    std::int16_t index;
    int direction;
    std::int16_t expected;
};

// A tab order of five places, as the main screens have.
TEST(TabOrder, StepsOnePlaceAndWrapsAtBothEnds) {
    constexpr TabCase cases[] = {
        {0, +1, 1},  {3, +1, 4}, {4, +1, 0},  // the last wraps to the first
        {-1, +1, 0},                          // none: the first
        {4, -1, 3},  {1, -1, 0}, {0, -1, 4},  // the first wraps to the last
        {-1, -1, 4},                          // none: the last
    };
    for (const TabCase& c : cases) {
        EXPECT_EQ(screen::tab_step(c.index, c.direction, 5), c.expected)
            << c.index << " by " << c.direction;
    }
    EXPECT_EQ(screen::tab_next(4, 5), screen::tab_step(4, +1, 5));
    EXPECT_EQ(screen::tab_previous(0, 5), screen::tab_step(0, -1, 5));
}

}  // namespace
