/*
 * Converts stick, throttle, spinner and sensitivity values into pixel positions inside a screen
 * item, and a pointer position back into a sensitivity. Nothing is drawn or stored here: results
 * depend on the arguments alone. An item's corners belong to its outline, so the positions count
 * from x1 + 1 or y1 + 1 and the spans are one less than the corner distance.
 */
#include "panel/readouts.h"

#include <algorithm>
#include <cmath>

namespace panel {
namespace {

// Narrows without a check, so values that could leave the 16-bit range are clamped first.
std::int16_t cut(long value) {
    return static_cast<std::int16_t>(value);
}

int clamp_stick(int value) {
    return std::clamp(value, -int{stick_limit}, int{stick_limit});
}

// Pixels from the field's inner edge for a stick value: trunc of its share
// of the travel times the inner span, in floating point.
int stick_offset(int value, int span) {
    return static_cast<int>(std::trunc((value + stick_limit) / 12001.0 * span));
}

bool within(Point p, Point centre, int reach) {
    return p.x >= centre.x - reach && p.x <= centre.x + reach && p.y >= centre.y - reach &&
           p.y <= centre.y + reach;
}

constexpr int block_reach = 10;
// The erased cross hair (7 pixels each side) can cover the block's outline
// from this far away.
constexpr int block_neighbourhood = block_reach + 7;

}  // namespace

StickInputs stick_inputs(std::int16_t pitch, std::int16_t roll) {
    // Roll is widened before it is negated, because -(-32768) does not fit in 16 bits.
    return {cut(clamp_stick(pitch)), cut(clamp_stick(-int{roll}))};
}

Point cross_hair_position(const PanelItem& field, StickInputs inputs) {
    const int dx = stick_offset(inputs.negated_roll, field.x2 - field.x1 - 1);
    const int dy = stick_offset(inputs.pitch, field.y2 - field.y1 - 1);
    return {cut(field.x1 + 1 + dx), cut(field.y1 + 1 + dy)};
}

// For x1 = 0 and x2 = 200 the offset is trunc(99.99 - 1) = 98, which puts the centre at x = 99.
Point centre_point(const PanelItem& field) {
    // 6000 / 12001 as the single-precision constant it has always been; the
    // arithmetic is wide.
    constexpr double half_travel = 0.4999583f;
    const auto offset = [](int span) {
        return static_cast<int>(std::trunc(span * half_travel - 1.0));
    };
    return {cut(field.x1 + 1 + offset(field.x2 - field.x1)),
            cut(field.y1 + 1 + offset(field.y2 - field.y1))};
}

PanelItem centre_block(Point centre) {
    return {cut(centre.x - block_reach),
            cut(centre.y - block_reach),
            cut(centre.x + block_reach),
            cut(centre.y + block_reach),
            empty_caption,
            Alignment::centred};
}

CrossHairLines cross_hair_lines(const PanelItem& field, Point at) {
    return {cut(std::max(at.x - 7, field.x1 + 1)), cut(std::min(at.x + 7, field.x2 - 1)),
            cut(std::max(at.y - 7, field.y1 + 1)), cut(std::min(at.y + 7, field.y2 - 1))};
}

// With the centre at (100, 100), a move from (115, 100) to (120, 100) gives at_rest and true: the
// old cross hair reached the block, the new position is outside it. Without such an old position
// the outline changes only when the new one is inside.
BlockRedraw centre_block_redraw(Point centre, std::optional<Point> old_position,
                                Point new_position) {
    const bool inside = within(new_position, centre, block_reach);
    if (old_position && within(*old_position, centre, block_neighbourhood))
        return {inside ? BlockOutline::lit : BlockOutline::at_rest, true};
    return {inside ? BlockOutline::lit : BlockOutline::keep, false};
}

std::int16_t throttle_full_level(const PanelItem& gauge) {
    return cut(gauge.y2 - gauge.y1 - 1);
}

std::int16_t throttle_level(const PanelItem& gauge, std::int16_t z) {
    const int full = throttle_full_level(gauge);
    // Adding 0.5 before trunc rounds to the nearest pixel. With `full` 100, z = 0 gives trunc(50.2
    // + 0.5) = 50; z from 8064 up gives 100.
    const int level = static_cast<int>(std::trunc((z + 8128) / 16192.0 * full + 0.5));
    // Readings below the throttle's range would give a negative column,
    // drawn below the gauge: they show as empty.
    return cut(std::clamp(level, 0, full));
}

std::int16_t spinner_marker_x(const PanelItem& gauge, std::int16_t yaw) {
    const int width = gauge.x2 - gauge.x1 - 1;
    // Negated, so a positive yaw moves the marker left. With `width` 100, yaw 128 gives 0, yaw 0
    // gives 50 and yaw -128 gives 100, which the clamp holds at 99, the last inner column.
    const int value = -int{yaw};
    const int pos = static_cast<int>(std::trunc((value + 128) / 257.0 * width + 0.5));
    return cut(gauge.x1 + 1 + std::clamp(pos, 0, width - 1));
}

bool spinner_marker_at_end(const PanelItem& gauge, std::int16_t x) {
    return x == gauge.x1 + 1 || x >= gauge.x2 - 2;
}

std::int16_t clamp_sensitivity(int value) {
    return cut(std::clamp(value, int{min_sensitivity}, int{max_sensitivity}));
}

std::int16_t sensitivity_bar_width(const PanelItem& bar, std::int16_t value) {
    const int width = bar.x2 - bar.x1 - 1;
    return cut(std::trunc(static_cast<double>(width) * value / max_sensitivity));
}

// Needs x2 - x1 above 1, or the divisor is zero. Positions beside the bar end up at the nearest
// limit.
std::int16_t sensitivity_at(const PanelItem& bar, std::int16_t x) {
    const double t = (x - bar.x1) * double{max_sensitivity} / (bar.x2 - bar.x1 - 1);
    return clamp_sensitivity(static_cast<int>(std::trunc(t)));
}

}  // namespace panel
