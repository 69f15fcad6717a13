/*
 * Turns a settings key and its text into a change to a ControllerMapping. mapping_key finds what
 * the key names, mapping_value parses the text within the range mapping_range gives for that kind,
 * and apply_mapping_value stores the number. The index in a MappingKey is used unchecked, so a
 * button key must be applied to a mapping whose buttons stand in the same order as those it was
 * looked up in.
 */
#include "platform/machine/controller_mapping_keys.h"

#include "base/text.h"

namespace platform::mousedrv {
namespace {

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

std::optional<int> mapping_number(std::string_view text, int low, int high) {
    bool negative = false;
    if (!text.empty() && text[0] == '-') {
        negative = true;
        text.remove_prefix(1);
    }
    // Four digits hold the value to 9999, so the sum cannot overflow. A lone "-" is empty by now
    // and is refused.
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
        // A key must be longer than the axis name, since a suffix has to follow.
        if (key.size() <= name.size() ||
            !base::equals_ignoring_case(key.substr(0, name.size()), name))
            continue;
        // A prefix match alone settles nothing: "YawAxis" begins with "Y", but "awAxis" is no
        // suffix, so the search goes on to "Yaw" at index 5.
        for (const AxisSuffix& suffix : axis_suffixes)
            if (base::equals_ignoring_case(key.substr(name.size()), suffix.suffix))
                return {suffix.kind, static_cast<std::uint8_t>(f)};
    }
    if (base::equals_ignoring_case(key, "Hat"))
        return {MappingKey::Kind::hat, 0};
    // Buttons are tried last, so an axis key or "Hat" wins over a button of the same name, and the
    // first of two equal button keys is taken.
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
    // -1 is let through so that a setting can unmap an input. Kind none also lands here, but
    // mapping_value refuses it beforehand.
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
            // Kept apart from the axis's `negate`, which this leaves untouched; the caller
            // combines the two.
            inverted[key.index] = value == 1;
            break;
        case MappingKey::Kind::dead_zone:
            mapping.axes[key.index].dead_zone_percent = value;
            break;
        case MappingKey::Kind::hat:
            mapping.hat = value;
            // button_word hands `dpad` on along with the hat number, so it is cleared for the
            // number to count. With -1 the hat bits then stay 0.
            mapping.dpad = false;
            break;
        case MappingKey::Kind::button: {
            ButtonMap& button = mapping.buttons.begin()[key.index];
            button.button = value;
            // The number from the settings is a raw button, even where the default was a named
            // input.
            button.named = false;
            break;
        }
        case MappingKey::Kind::none:
            break;
    }
}

}  // namespace platform::mousedrv
