#include "device/shaping.h"

#include <algorithm>
#include <tuple>

#include "base/words.h"

namespace device {
namespace {

using base::cut16;

std::int32_t magnitude(std::int32_t value) {
    return value < 0 ? -value : value;
}

// The table entry for |a|, at most the last one. |a| is taken wide so that
// -32768 still lands on the last entry.
std::int16_t table_entry(const TurnTable& table, std::int16_t a) {
    constexpr std::int32_t last_index = std::tuple_size_v<decltype(table.yaw)> - 1;
    return table.yaw[static_cast<std::size_t>(std::min(magnitude(a), last_index))];
}

std::int16_t apply_sign_of_turn(std::int16_t r, std::int16_t a) {
    return a < 0 ? cut16(-r) : r;
}

// (r / 8) * eighths, cut to 16 bits.
std::int16_t scale_eighths(std::int16_t r, std::int32_t eighths) {
    return cut16(r / 8 * eighths);
}

}  // namespace

void step_edge(EdgeState& state, bool pressed) {
    switch (state) {
        case EdgeState::idle:
            state = pressed ? EdgeState::pressed : EdgeState::idle;
            break;
        case EdgeState::pressed:
            state = EdgeState::held;
            break;
        case EdgeState::held:
            state = pressed ? EdgeState::held : EdgeState::released;
            break;
        case EdgeState::released:
            state = EdgeState::idle;
            break;
    }
}

std::int16_t shape_axis(AxisShaper& shaper, std::int16_t a, bool fast) {
    const std::int16_t delta = cut16(cut16(a - shaper.previous_input) / 64);
    const std::int32_t movement = (delta + shaper.previous_delta) / 2;
    const std::int16_t speed = fast ? shaper.fast_speed : shaper.medium_speed;

    std::int16_t result = 0;
    if (magnitude(movement) > shaper.fast_threshold) {
        // The flick's sign comes from this call's delta alone. On the call
        // after a flick toward the positive side the delta is 0, so that one
        // call gives the positive speed: the games have always seen it so.
        result = delta > 0 ? cut16(-speed) : speed;
    } else {
        const std::int32_t m = magnitude(a / 64);
        if (m < shaper.dead_zone)
            result = shaper.no_speed;
        else if (m >= shaper.full_zone)
            result = speed;  // also every reading when the full zone is 0
        else
            result = cut16(cut16(m * speed) / shaper.full_zone);
        if (a > 0)
            result = cut16(-result);
    }
    shaper.previous_input = a;
    shaper.previous_delta = delta;
    return result;
}

std::int32_t shape_axis_fixed(std::int16_t a, std::int16_t dead_zone, std::int16_t full_zone,
                              std::int32_t run) {
    const std::int32_t m = magnitude(a / 64);
    std::int32_t value = 0;
    if (m < dead_zone)
        value = 0;
    else if (m >= full_zone)
        value = fixed_one;
    else
        value = fixed_one / full_zone * m;
    if (run == fixed_one)
        value = value / 8 * 5;
    return a > 0 ? -value : value;
}

std::int16_t turn_from_table(const TurnTable& table, std::int16_t a) {
    return apply_sign_of_turn(table_entry(table, a), a);
}

std::int16_t scale_turn_by_throttle(const TurnTable& table, std::int16_t a, std::int16_t z) {
    std::int16_t r = table_entry(table, a);
    if (table.scale_yaw != 0) {
        const std::int32_t eighths = cut16(z + 8192) / 2048 + 1;
        if (eighths != 8)
            r = scale_eighths(r, eighths);
    }
    return apply_sign_of_turn(r, a);
}

std::int16_t scale_turn_by_speed(const TurnTable& table, std::int16_t a, std::int16_t speed) {
    std::int16_t r = table_entry(table, a);
    if (table.scale_yaw != 0 && speed != 8)
        r = scale_eighths(r, speed);
    return apply_sign_of_turn(r, a);
}

}  // namespace device
