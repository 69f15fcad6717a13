// The settings file's keys of the controllers' mapping (XAxis, PitchInvert,
// TriggerButton, Hat ...), as both drivers apply them when they load: what a
// key names, the values it takes, and the change it makes.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/machine/controller_mapping.h"

namespace platform::mousedrv {

// A whole decimal number from `low` to `high` (a leading '-' for a negative
// one, at most four digits).
std::optional<int> mapping_number(std::string_view text, int low, int high);

// What one of the mapping's keys sets: an axis word's Axis, MinusAxis,
// Invert or DeadZone (`index` its axis_index), the Hat, or a button (`index`
// its place in ControllerMapping::buttons); any case.
struct MappingKey {
    enum class Kind : std::uint8_t { none, axis, minus_axis, invert, dead_zone, hat, button };
    Kind kind = Kind::none;
    std::uint8_t index = 0;
};
MappingKey mapping_key(std::string_view key, const ButtonMaps& buttons);

// The values a key takes: an input number -1 to 255, Invert 0 or 1,
// DeadZone 0 to 90 percent.
struct ValueRange {
    int low = 0, high = 0;
};
ValueRange mapping_range(MappingKey key);

// The key's value, in its range; nullopt for a bad one.
std::optional<int> mapping_value(MappingKey key, std::string_view value);

// Sets what the key names to `value`: an input number read raw from then
// on, an inversion into `inverted` (by axis_index), the hat in place of the
// D-pad.
void apply_mapping_value(MappingKey key, int value, ControllerMapping& mapping,
                         std::array<bool, axis_word_count>& inverted);

}  // namespace platform::mousedrv
