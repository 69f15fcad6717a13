#include "platform/machine/controller_mapping.h"

#include <algorithm>

#include "base/text.h"

namespace platform::mousedrv {
namespace {

namespace striker = base::driver::striker;
using base::driver::Reading;

constexpr std::uint8_t sdl_hat_up = 0x01;
constexpr std::uint8_t sdl_hat_right = 0x02;
constexpr std::uint8_t sdl_hat_down = 0x04;
constexpr std::uint8_t sdl_hat_left = 0x08;

// The suffixes of an axis word's keys, by the kind they set.
struct AxisSuffix {
    const char* suffix;
    MappingKey::Kind kind;
};
constexpr AxisSuffix axis_suffixes[] = {{"Axis", MappingKey::Kind::axis},
                                        {"MinusAxis", MappingKey::Kind::minus_axis},
                                        {"Invert", MappingKey::Kind::invert},
                                        {"DeadZone", MappingKey::Kind::dead_zone}};

}  // namespace

std::int32_t axis_travel(const ControllerInputs& inputs, const AxisMap& map) {
    if (map.axis < 0 && map.minus_axis < 0)
        return 0;
    std::int32_t value = 0;
    if (map.minus_axis >= 0) {
        value = (inputs.axis(map.named, map.axis, trigger_rest) -
                 inputs.axis(map.named, map.minus_axis, trigger_rest)) /
                2;
    } else {
        value = inputs.axis(map.named, map.axis, 0);
    }
    value = std::clamp(value, -axis_full, axis_full);
    return map.negate ? -value : value;
}

std::int32_t word_extent(std::int32_t travel, const AxisMap& map) {
    return travel > 0 ? map.high : -std::int32_t{map.low};
}

std::int16_t linear_word(std::int32_t travel, const AxisMap& map, int outer_dead_zone_percent) {
    const std::int32_t dead = axis_full * map.dead_zone_percent / 100;
    const std::int32_t full = axis_full * outer_dead_zone_percent / 100;
    const std::int32_t span = std::max(full - dead, std::int32_t{1});
    const std::int32_t magnitude = std::min((travel < 0 ? -travel : travel) - dead, span);
    if (magnitude <= 0)
        return 0;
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
        reading[base::driver::reading_word_order[f]] =
            linear_word(axis_travel(inputs, axis), axis, full_travel_percent);
    }
    reading.buttons = static_cast<std::int16_t>(button_word(inputs, mapping));
    return reading;
}

std::optional<int> mapping_number(std::string_view text, int low, int high) {
    bool negative = false;
    if (!text.empty() && text[0] == '-') {
        negative = true;
        text.remove_prefix(1);
    }
    if (text.empty() || text.size() > 4)
        return std::nullopt;
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (negative)
        value = -value;
    if (value < low || value > high)
        return std::nullopt;
    return value;
}

MappingKey mapping_key(std::string_view key, const ButtonMaps& buttons) {
    for (std::size_t f = 0; f < axis_word_count; ++f) {
        const std::string_view name = axis_key_names[f];
        if (key.size() <= name.size() ||
            !base::equals_ignoring_case(key.substr(0, name.size()), name))
            continue;
        for (const AxisSuffix& suffix : axis_suffixes)
            if (base::equals_ignoring_case(key.substr(name.size()), suffix.suffix))
                return {suffix.kind, static_cast<std::uint8_t>(f)};
    }
    if (base::equals_ignoring_case(key, "Hat"))
        return {MappingKey::Kind::hat, 0};
    std::uint8_t index = 0;
    for (const ButtonMap& button : buttons) {
        if (base::equals_ignoring_case(key, button.key))
            return {MappingKey::Kind::button, index};
        ++index;
    }
    return {};
}

ValueRange mapping_range(MappingKey key) {
    switch (key.kind) {
        case MappingKey::Kind::invert:
            return {0, 1};
        case MappingKey::Kind::dead_zone:
            return {0, max_dead_zone_percent};
        case MappingKey::Kind::none:
        case MappingKey::Kind::axis:
        case MappingKey::Kind::minus_axis:
        case MappingKey::Kind::hat:
        case MappingKey::Kind::button:
            break;
    }
    return {-1, max_input_number};
}

std::optional<int> mapping_value(MappingKey key, std::string_view value) {
    if (key.kind == MappingKey::Kind::none)
        return std::nullopt;
    const ValueRange range = mapping_range(key);
    return mapping_number(value, range.low, range.high);
}

void apply_mapping_value(MappingKey key, int value, ControllerMapping& mapping,
                         std::array<bool, axis_word_count>& inverted) {
    switch (key.kind) {
        case MappingKey::Kind::axis:
            mapping.axes[key.index].axis = value;
            break;
        case MappingKey::Kind::minus_axis:
            mapping.axes[key.index].minus_axis = value;
            break;
        case MappingKey::Kind::invert:
            inverted[key.index] = value == 1;
            break;
        case MappingKey::Kind::dead_zone:
            mapping.axes[key.index].dead_zone_percent = value;
            break;
        case MappingKey::Kind::hat:
            mapping.hat = value;
            mapping.dpad = false;
            break;
        case MappingKey::Kind::button: {
            ButtonMap& button = mapping.buttons.begin()[key.index];
            button.button = value;
            button.named = false;
            break;
        }
        case MappingKey::Kind::none:
            break;
    }
}

}  // namespace platform::mousedrv
