#include "platform/joystick/joystick_mapping.h"

#include <algorithm>
#include <optional>

#include "base/text.h"
#include "platform/machine/resident_driver.h"

namespace platform::joystick {
namespace {

constexpr std::int32_t axis_full = 32767;
constexpr std::int16_t trigger_rest = -32768;
constexpr int max_dead_zone_percent = 90;
constexpr int max_input_number = 255;  // axis, button and hat numbers

constexpr const char* field_names[field_count] = {"X", "Y", "Z", "Pitch", "Roll", "Yaw"};

// Stick words reach the shaping's full zone (|value| / 64 >= 65) well before
// full deflection; the throttle spans the range the handlers scale by; the
// spinner gives about 25 counts per reading at full twist.
constexpr std::int16_t stick_full = 6000;
constexpr std::int16_t gyrox_full = 3200;
constexpr std::int16_t spinner_full = 25;

struct AxisDefault {
    int axis = -1;
    int minus_axis = -1;
    bool natural_negate = false;
    int dead_zone_percent = 0;
    std::int16_t low = 0, high = 0;
};
using AxisDefaults = std::array<AxisDefault, field_count>;

// Directions, so that no inversion is needed on a typical controller: the
// Vorlan Striker's roll is positive to the left and its spinner's yaw
// positive turning left, while SDL's X and twist axes grow to the right; a
// flight stick's throttle gives its lowest value pushed fully forward.
AxisDefaults axis_defaults(Layout layout, Device device) {
    const bool pad = layout == Layout::gamepad;
    const int yaw_axis = pad ? 3 : 2;
    const AxisDefault throttle =
        pad ? AxisDefault{5, 2, false, 0, -8192, 8191} : AxisDefault{3, -1, true, 0, -8192, 8191};
    if (device == Device::striker) {
        return {{
            {},  // x
            {},  // y
            throttle,
            {1, -1, false, 5, -stick_full, stick_full},             // pitch: stick Y
            {0, -1, true, 5, -stick_full, stick_full},              // roll: stick X
            {yaw_axis, -1, true, 10, -spinner_full, spinner_full},  // yaw: twist / right X
        }};
    }
    AxisDefault z = throttle;
    z.low = -gyrox_full;
    z.high = gyrox_full;
    return {{
        {0, -1, false, 5, -gyrox_full, gyrox_full},
        {1, -1, false, 5, -gyrox_full, gyrox_full},
        z,
        pad ? AxisDefault{4, -1, false, 5, -gyrox_full, gyrox_full}
            : AxisDefault{-1, -1, false, 5, -gyrox_full, gyrox_full},
        {-1, -1, false, 5, -gyrox_full, gyrox_full},
        {yaw_axis, -1, true, 10, -gyrox_full, gyrox_full},
    }};
}

std::vector<ButtonMap> button_defaults(Device device) {
    if (device == Device::striker) {
        return {{"TriggerButton", 0x04, 0},
                {"TopButton", 0x01, 1},
                {"ThumbButton", 0x02, 2},
                {"MiddleButton", 0x10, 3},
                {"FifthButton", 0x08, -1}};
    }
    std::vector<ButtonMap> buttons;
    static constexpr const char* keys[8] = {"Button1", "Button2", "Button3", "Button4",
                                            "Button5", "Button6", "Button7", "Button8"};
    for (int i = 0; i < 8; ++i) {
        buttons.push_back({keys[i], static_cast<std::uint16_t>(1u << i), i});
    }
    return buttons;
}

std::optional<int> parse_int(std::string_view text, int low, int high) {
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

// Applies one key to the mapping; other keys and bad values change nothing.
void apply_key(std::string_view key, std::string_view value, Device device,
               std::array<bool, field_count>& inverted, Mapping& mapping) {
    for (std::size_t f = 0; f < field_count; ++f) {
        const std::string name = field_names[f];
        AxisMap& axis = mapping.axes[f];
        if (base::equals_ignoring_case(key, name + "Axis")) {
            if (auto n = parse_int(value, -1, max_input_number))
                axis.axis = *n;
        } else if (base::equals_ignoring_case(key, name + "MinusAxis")) {
            if (auto n = parse_int(value, -1, max_input_number))
                axis.minus_axis = *n;
        } else if (base::equals_ignoring_case(key, name + "Invert")) {
            if (auto n = parse_int(value, 0, 1))
                inverted[f] = *n == 1;
        } else if (base::equals_ignoring_case(key, name + "DeadZone")) {
            if (auto n = parse_int(value, 0, max_dead_zone_percent))
                axis.dead_zone_percent = *n;
        }
    }
    if (base::equals_ignoring_case(key, "Hat") && device == Device::striker) {
        if (auto n = parse_int(value, -1, max_input_number))
            mapping.hat = *n;
    }
    for (ButtonMap& button : mapping.buttons) {
        if (base::equals_ignoring_case(key, button.key)) {
            if (auto n = parse_int(value, -1, max_input_number))
                button.button = *n;
        }
    }
}

std::int32_t axis_or(const RawState& state, int axis, std::int32_t absent) {
    if (axis < 0 || static_cast<std::size_t>(axis) >= state.axes.size())
        return absent;
    return state.axes[static_cast<std::size_t>(axis)];
}

std::int16_t map_axis(const RawState& state, const AxisMap& map) {
    if (map.axis < 0 && map.minus_axis < 0)
        return 0;
    std::int32_t value = 0;
    if (map.minus_axis >= 0) {
        value = (axis_or(state, map.axis, trigger_rest) -
                 axis_or(state, map.minus_axis, trigger_rest)) /
                2;
    } else {
        value = axis_or(state, map.axis, 0);
    }
    value = std::clamp(value, -axis_full, axis_full);
    if (map.negate)
        value = -value;
    const std::int32_t dead = axis_full * map.dead_zone_percent / 100;
    const std::int32_t magnitude = (value < 0 ? -value : value) - dead;
    if (magnitude <= 0)
        return 0;
    const std::int32_t span = axis_full - dead;
    const std::int32_t out =
        value > 0 ? magnitude * map.high / span : -(magnitude * -std::int32_t{map.low} / span);
    return static_cast<std::int16_t>(out);
}

std::uint16_t hat_bits(const RawState& state, int hat) {
    if (hat < 0 || static_cast<std::size_t>(hat) >= state.hats.size())
        return 0;
    const std::uint8_t h = state.hats[static_cast<std::size_t>(hat)];
    std::uint16_t bits = 0;
    if ((h & 0x01) != 0)
        bits |= 0x80;  // north
    if ((h & 0x02) != 0)
        bits |= 0x40;  // east
    if ((h & 0x04) != 0)
        bits |= 0x100;  // south
    if ((h & 0x08) != 0)
        bits |= 0x20;  // west
    return bits;
}

}  // namespace

Layout layout_from(const Section& section, Layout detected) {
    Layout layout = detected;
    for (const auto& [key, value] : section) {
        if (!base::equals_ignoring_case(key, "Layout"))
            continue;
        if (base::equals_ignoring_case(value, "stick"))
            layout = Layout::flight_stick;
        else if (base::equals_ignoring_case(value, "gamepad"))
            layout = Layout::gamepad;
    }
    return layout;
}

Mapping make_mapping(Layout layout, Device device, const Section& section) {
    Mapping mapping;
    const AxisDefaults defaults = axis_defaults(layout, device);
    std::array<bool, field_count> inverted{};
    for (std::size_t f = 0; f < field_count; ++f) {
        const AxisDefault& d = defaults[f];
        mapping.axes[f] = {d.axis, d.minus_axis, d.natural_negate, d.dead_zone_percent,
                           d.low,  d.high};
    }
    mapping.hat = device == Device::striker ? 0 : -1;
    mapping.buttons = button_defaults(device);
    for (const auto& [key, value] : section) apply_key(key, value, device, inverted, mapping);
    for (std::size_t f = 0; f < field_count; ++f) {
        // A lone throttle lever gives its lowest value forward; a pair of
        // triggers raises the word with the first.
        const bool natural =
            defaults[f].natural_negate && !(f == z && mapping.axes[f].minus_axis >= 0);
        mapping.axes[f].negate = natural != inverted[f];
    }
    return mapping;
}

Reading map_reading(const RawState& state, const Mapping& mapping) {
    Reading reading{};
    for (std::size_t f = 0; f < field_count; ++f) reading[f] = map_axis(state, mapping.axes[f]);
    std::uint16_t bits = hat_bits(state, mapping.hat);
    for (const ButtonMap& button : mapping.buttons) {
        if (button.button >= 0 && static_cast<std::size_t>(button.button) < state.buttons.size() &&
            state.buttons[static_cast<std::size_t>(button.button)] != 0) {
            bits = static_cast<std::uint16_t>(bits | button.bit);
        }
    }
    reading[6] = static_cast<std::int16_t>(bits);
    return reading;
}

namespace {

constexpr std::string_view section_header = "[HostJoystick]";

Section section_of(const std::vector<std::string>& pieces) {
    Section section;
    for (const std::string& piece : pieces) {
        const std::string_view line = base::trim_blanks(piece);
        const auto equals = line.find('=');
        if (line.front() == ';' || equals == std::string_view::npos)
            continue;
        section.emplace_back(base::trim_blanks(line.substr(0, equals)),
                             base::trim_blanks(line.substr(equals + 1)));
    }
    return section;
}

}  // namespace

Section read_section() {
    return section_of(mousedrv::read_driver_ini_section(section_header));
}

Section section_from_text(std::string_view contents) {
    return section_of(mousedrv::driver_ini_section(contents, section_header));
}

}  // namespace platform::joystick
