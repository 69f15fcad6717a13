/*
 * Turns a controller's raw inputs into the driver's reading. For each axis word linear_reading
 * takes the travel from axis_travel and scales it with linear_word, which gets the full deflection
 * from word_extent; button_word then gathers the hat and button bits. Nothing is kept between
 * calls, so a reading depends only on the inputs and the mapping.
 */
#include "platform/machine/controller_mapping.h"

#include <algorithm>

namespace platform::mousedrv {
namespace {

namespace striker = base::driver::striker;
using base::driver::Reading;

constexpr std::uint8_t sdl_hat_up = 0x01;
constexpr std::uint8_t sdl_hat_right = 0x02;
constexpr std::uint8_t sdl_hat_down = 0x04;
constexpr std::uint8_t sdl_hat_left = 0x08;

}  // namespace

std::int32_t axis_travel(const ControllerInputs& inputs, const AxisMap& map) {
    if (map.axis < 0 && map.minus_axis < 0)
        return 0;
    std::int32_t value = 0;
    if (map.minus_axis >= 0) {
        // A missing trigger counts as released. One pressed fully against one at rest gives (32767
        // + 32768) / 2 = 32767; two pressed equally cancel out.
        value = (inputs.axis(map.named, map.axis, trigger_rest) -
                 inputs.axis(map.named, map.minus_axis, trigger_rest)) /
                2;
    } else {
        value = inputs.axis(map.named, map.axis, 0);
    }
    // A raw -32768 becomes -32767, so both directions have the same reach, negated or not.
    value = std::clamp(value, -axis_full, axis_full);
    return map.negate ? -value : value;
}

std::int32_t word_extent(std::int32_t travel, const AxisMap& map) {
    // Gives a size without sign: a `low` of -100 yields 100. It is widened first so that -32768
    // can be negated.
    return travel > 0 ? map.high : -std::int32_t{map.low};
}

std::int16_t linear_word(std::int32_t travel, const AxisMap& map, int outer_dead_zone_percent) {
    const std::int32_t dead = axis_full * map.dead_zone_percent / 100;
    const std::int32_t full = axis_full * outer_dead_zone_percent / 100;
    // At least 1, so the division below holds even when the outer limit does not lie beyond the
    // dead zone.
    const std::int32_t span = std::max(full - dead, std::int32_t{1});
    const std::int32_t magnitude = std::min((travel < 0 ? -travel : travel) - dead, span);
    if (magnitude <= 0)
        return 0;
    // With a 10 percent dead zone, an outer limit of 100 and `high` 100, travel 10000 gives (10000
    // - 3276) * 100 / 29491 = 22.
    const std::int32_t out = magnitude * word_extent(travel, map) / span;
    return static_cast<std::int16_t>(travel > 0 ? out : -out);
}

std::uint16_t button_word(const ControllerInputs& inputs, const ControllerMapping& mapping) {
    const std::uint8_t hat =
        mapping.dpad || mapping.hat >= 0 ? inputs.hat(mapping.dpad, mapping.hat) : 0;
    std::uint16_t bits = 0;
    if ((hat & sdl_hat_up) != 0)
        bits |= striker::hat_north;
    if ((hat & sdl_hat_right) != 0)
        bits |= striker::hat_east;
    if ((hat & sdl_hat_down) != 0)
        bits |= striker::hat_south;
    if ((hat & sdl_hat_left) != 0)
        bits |= striker::hat_west;
    for (const ButtonMap& button : mapping.buttons)
        if (button.button >= 0 && inputs.button(button.named, button.button))
            bits = static_cast<std::uint16_t>(bits | button.bit);
    return bits;
}

Reading linear_reading(const ControllerInputs& inputs, const ControllerMapping& mapping) {
    constexpr int full_travel_percent = 100;
    Reading reading;
    for (std::size_t f = 0; f < axis_word_count; ++f) {
        const AxisMap& axis = mapping.axes[f];
        // The index f serves both tables, so reading_word_order must list the words in the order
        // of mapping.axes.
        reading[base::driver::reading_word_order[f]] =
            linear_word(axis_travel(inputs, axis), axis, full_travel_percent);
    }
    reading.buttons = static_cast<std::int16_t>(button_word(inputs, mapping));
    return reading;
}

}  // namespace platform::mousedrv
