// Where the live readouts of the calibrate and sensitivity screens stand for
// a device reading: the stick's cross hair and centre block, the throttle
// level, the spinner marker and the sensitivity bar. Pure arithmetic over the
// items' rectangles, without drawing.
#pragma once

#include <cstdint>
#include <optional>

#include "panel/panel_records.h"

namespace panel {

struct Point {
    std::int16_t x = 0, y = 0;
    friend constexpr bool operator==(const Point&, const Point&) = default;
};

// The stick's readings as drawn: pitch, and roll negated so that a roll to
// the right moves the cross hair right; both held to -6000 ... 6000.
struct StickInputs {
    std::int16_t pitch = 0;
    std::int16_t negated_roll = 0;
    friend constexpr bool operator==(const StickInputs&, const StickInputs&) = default;
};
constexpr std::int16_t stick_limit = 6000;

StickInputs stick_inputs(std::int16_t pitch, std::int16_t roll);

// The cross hair's centre inside the stick field for `inputs`.
Point cross_hair_position(const PanelItem& field, StickInputs inputs);

// The field's centre point, where the cross hair stands for a stick at rest.
Point centre_point(const PanelItem& field);

// The centre block: 21 x 21 pixels around the centre point, no caption.
PanelItem centre_block(Point centre);

// The two strokes of a cross hair at `at`, cut one pixel inside the field.
struct CrossHairLines {
    std::int16_t left = 0, right = 0;  // the horizontal stroke at at.y
    std::int16_t top = 0, bottom = 0;  // the vertical stroke at at.x
};
CrossHairLines cross_hair_lines(const PanelItem& field, Point at);

// What a move of the cross hair from `old_position` (none: nothing drawn) to
// `new_position` redraws of the centre block: its outline lit (cross hair
// inside) or at rest, and the centre pixel, which the erased cross hair may
// have covered.
enum class BlockOutline { keep, lit, at_rest };
struct BlockRedraw {
    BlockOutline outline = BlockOutline::keep;
    bool centre_pixel = false;
    friend constexpr bool operator==(const BlockRedraw&, const BlockRedraw&) = default;
};
BlockRedraw centre_block_redraw(Point centre, std::optional<Point> old_position,
                                Point new_position);

// The height of the throttle's red column, 0 ... the gauge's inner height;
// full exactly at the throttle's top end.
std::int16_t throttle_level(const PanelItem& gauge, std::int16_t z);
std::int16_t throttle_full_level(const PanelItem& gauge);

// The x of the spinner marker for a yaw reading: the left end for +128, the
// right end for -128; readings beyond those (a high sensitivity) stay at the
// ends, inside the gauge.
std::int16_t spinner_marker_x(const PanelItem& gauge, std::int16_t yaw);
// True when a marker at `x` stands at either end of the gauge.
bool spinner_marker_at_end(const PanelItem& gauge, std::int16_t x);

// The red part of the sensitivity bar for value v: its width in pixels, 0 ...
// the bar's inner width.
std::int16_t sensitivity_bar_width(const PanelItem& bar, std::int16_t value);
// The value for a click at x on the bar, held to 0 ... max_sensitivity.
std::int16_t sensitivity_at(const PanelItem& bar, std::int16_t x);
std::int16_t clamp_sensitivity(int value);

}  // namespace panel
