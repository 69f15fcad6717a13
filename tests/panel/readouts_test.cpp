// Where the live readouts stand for device readings, over the screens' own
// items.
#include "panel/readouts.h"

#include <gtest/gtest.h>

#include "panel/calibrate_table.h"
#include "panel/mapping_rules.h"
#include "panel/sensitivity_table.h"

namespace {

using namespace panel;

const PanelItem& calibrate_item(CalibrateItem item) {
    return calibrate_screen_data.items[index_of(item)];
}
const PanelItem& sensitivity_item(SensitivityItem item) {
    return sensitivity_screen_data.items[index_of(item)];
}

TEST(Stick, RestsOnTheCentrePoint) {
    const PanelItem& field = calibrate_item(CalibrateItem::stick_field);
    EXPECT_EQ(centre_point(field), (Point{280, 219}));
    EXPECT_EQ(cross_hair_position(field, stick_inputs(0, 0)), (Point{280, 219}));
}

// The constant is single precision, a little above 0.4999583: over a span
// of 11991 the decimal value would give 5993.
TEST(Stick, CentreUsesTheSinglePrecisionConstant) {
    const PanelItem wide = {0, 0, 11991, 10, empty_caption, Alignment::centred};
    EXPECT_EQ(centre_point(wide).x, 1 + 5994);
}

TEST(Stick, ReadingsArePinnedAndRollIsNegated) {
    const PanelItem& field = calibrate_item(CalibrateItem::stick_field);
    struct Case {
        std::int16_t pitch, roll;
        Point expected;
    } cases[] = {
        {0, 6000, {136, 219}},       // roll right: left edge (x1 + 1)
        {0, 32767, {136, 219}},      // beyond the range: pinned there
        {0, -32768, {425, 219}},     // the other way: right edge (x2 - 1)
        {6000, 0, {280, 332}},       // pitch forward moves down to y2 - 1
        {-9000, 0, {280, 107}},      // pinned at the top
        {-6000, -6000, {425, 107}},  // corner
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pitch << " " << c.roll);
        EXPECT_EQ(cross_hair_position(field, stick_inputs(c.pitch, c.roll)), c.expected);
    }
    EXPECT_EQ(stick_inputs(100, -32768), (StickInputs{100, 6000}));
}

TEST(Stick, CrossHairIsCutOnePixelInsideTheField) {
    const PanelItem& field = calibrate_item(CalibrateItem::stick_field);
    EXPECT_EQ(cross_hair_lines(field, {140, 330}).left, 136);
    EXPECT_EQ(cross_hair_lines(field, {140, 330}).right, 147);
    EXPECT_EQ(cross_hair_lines(field, {140, 330}).top, 323);
    EXPECT_EQ(cross_hair_lines(field, {140, 330}).bottom, 332);
    const CrossHairLines middle = cross_hair_lines(field, {280, 219});
    EXPECT_EQ(middle.left, 273);
    EXPECT_EQ(middle.right, 287);
    EXPECT_EQ(middle.top, 212);
    EXPECT_EQ(middle.bottom, 226);
}

TEST(Stick, CentreBlockRedraws) {
    const Point c{280, 219};
    EXPECT_EQ(centre_block(c).x1, 270);
    EXPECT_EQ(centre_block(c).y2, 229);
    struct Case {
        std::optional<Point> old_position;
        Point new_position;
        BlockRedraw expected;
    } cases[] = {
        {std::nullopt, {280, 219}, {BlockOutline::lit, false}},        // entry at rest
        {std::nullopt, {200, 150}, {BlockOutline::keep, false}},       // entry elsewhere
        {Point{297, 219}, {290, 229}, {BlockOutline::lit, true}},      // from the neighbourhood in
        {Point{280, 236}, {400, 300}, {BlockOutline::at_rest, true}},  // leaving it
        {Point{298, 219}, {291, 219}, {BlockOutline::keep, false}},    // both outside
        {Point{263, 202}, {150, 150}, {BlockOutline::at_rest, true}},  // neighbourhood corner
        {Point{298, 219}, {280, 210}, {BlockOutline::lit, false}},     // from far into it
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.new_position.x << "," << k.new_position.y);
        EXPECT_EQ(centre_block_redraw(c, k.old_position, k.new_position), k.expected);
    }
}

TEST(Throttle, LevelRoundsAndIsCapped) {
    const PanelItem& gauge = calibrate_item(CalibrateItem::throttle_gauge);
    EXPECT_EQ(throttle_full_level(gauge), 115);
    struct Case {
        std::int16_t z, level;
    } cases[] = {
        {-8192, 0},      {-8128, 0},   {0, 58},     {8063, 115},
        {8191, 115},     {32767, 115}, {-32768, 0}, {-8128 + 70, 0},  // 0.497 rounds down
        {-8128 + 71, 1},                                              // 0.504 rounds up
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.z);
        EXPECT_EQ(throttle_level(gauge, c.z), c.level);
    }
}

TEST(Spinner, MarkerPositions) {
    const PanelItem& gauge = calibrate_item(CalibrateItem::spinner_gauge);
    struct Case {
        std::int16_t yaw, x;
        bool at_end;
    } cases[] = {
        {128, 23, true},     // x1 + 1
        {-128, 314, true},   // pos 291 of 292: x2 - 1
        {0, 168, false},     // 22 + 1 + 145
        {-126, 312, false},  // below x2 - 2
        {-127, 313, true},   // x2 - 2 counts as the end
        {512, 23, true},     // four times the sensitivity: held at the end
        {-32768, 314, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.yaw);
        EXPECT_EQ(spinner_marker_x(gauge, c.yaw), c.x);
        EXPECT_EQ(spinner_marker_at_end(gauge, c.x), c.at_end);
    }
    // The sensitivity screen's test gauge: pos 228 for yaw 0.
    const PanelItem& test = sensitivity_item(SensitivityItem::test_gauge);
    EXPECT_EQ(spinner_marker_x(test, 0), 90 + 1 + 228);
}

TEST(Sensitivity, BarWidthAndClicks) {
    const PanelItem& bar = sensitivity_item(SensitivityItem::bar);
    EXPECT_EQ(sensitivity_bar_width(bar, 0), 0);
    EXPECT_EQ(sensitivity_bar_width(bar, 100), 99);  // 399 * 100 / 400 = 99.75
    EXPECT_EQ(sensitivity_bar_width(bar, 400), 399);
    EXPECT_EQ(sensitivity_at(bar, 120), 0);
    EXPECT_EQ(sensitivity_at(bar, 113), 0);  // 7 left of the bar: -7 held to 0
    EXPECT_EQ(sensitivity_at(bar, 220), 100);
    EXPECT_EQ(sensitivity_at(bar, 519), 400);
    EXPECT_EQ(sensitivity_at(bar, 520), 400);  // 401 held to 400
    EXPECT_EQ(clamp_sensitivity(395 + 10), 400);
    EXPECT_EQ(clamp_sensitivity(5 - 10), 0);
}

TEST(Mapping, FirstSharedNumberInPairOrder) {
    using B = Button;
    struct Case {
        ButtonMapping mapping;
        std::optional<std::pair<B, B>> expected;
    } cases[] = {
        {{{0, 1, 2, 3}}, std::nullopt},
        {{{3, 2, 1, 0}}, std::nullopt},
        {{{2, 1, 2, 3}}, std::pair{B::trigger, B::thumb}},
        {{{0, 1, 1, 1}}, std::pair{B::top, B::thumb}},    // (1,2) before (1,3) and (2,3)
        {{{0, 0, 1, 1}}, std::pair{B::trigger, B::top}},  // the first pair found stops
        {{{0, 1, 2, 2}}, std::pair{B::thumb, B::middle}},
        {{{0, 1, 3, 1}}, std::pair{B::top, B::middle}},
    };
    for (const Case& c : cases) EXPECT_EQ(first_shared_number(c.mapping), c.expected);
}

TEST(Mapping, RowEditorStaysWithinOneToFour) {
    struct Case {
        std::uint16_t number;
        int code;
        std::uint16_t expected;
    } cases[] = {
        {0, 75, 0}, {1, 75, 0},  {3, 77, 3},
        {2, 77, 3}, {1, 'K', 0}, {1, 'M', 2},  // the letters share the scan codes
        {1, 0, 1},  {1, 72, 1},  {1, 80, 1},   // the prefix and other codes: nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.number << " " << c.code);
        EXPECT_EQ(edited_number(c.number, c.code), c.expected);
    }
}

}  // namespace
