/*
 * Builds the mapping from the gameport's axes, buttons and hat to the Striker's reading, and
 * translates joystick types to and from their names. gameport_mapping lays down the defaults from
 * the tables for the given type, puts the file's keys over them, and only then settles each word's
 * direction and dead zone, since both depend on what the keys changed.
 */
#include "dos/mousedrv/gameport_setup.h"

#include "base/text.h"

namespace mousedrv {
namespace {

namespace striker = base::driver::striker;
using base::driver::ReadingWord;
using platform::mousedrv::axis_index;
using platform::mousedrv::axis_word_count;
using platform::mousedrv::AxisMap;
using platform::mousedrv::ButtonMap;
using platform::mousedrv::ControllerMapping;
using platform::mousedrv::MappingKey;
using striker::spinner_full;
using striker::stick_full;
using striker::throttle_high;
using striker::throttle_low;

// The words the axes feed by default, by axis: the Striker's roll and yaw
// grow to the left, the throttle pushed up.
struct AxisWord {
    ReadingWord word;
    // Whether the word runs against the gameport's axis before any key inverts it: the axis grows
    // to the right, roll to the left.
    bool natural_negate;
    std::int16_t low, high;
};
// Indexed by gameport axis, X1, Y1, X2, Y2, and not by word; axis_index gives the word's place in
// the mapping.
constexpr std::array<AxisWord, gameport_axes> axis_words = {{
    {ReadingWord::roll, true, -stick_full, stick_full},
    {ReadingWord::pitch, false, -stick_full, stick_full},
    {ReadingWord::yaw, true, -spinner_full, spinner_full},
    {ReadingWord::z, true, throttle_low, throttle_high},
}};
// The third value is the button's number; -1 leaves the fifth button without one until a key names
// it.
constexpr std::array<ButtonMap, 5> button_defaults = {{
    {"TriggerButton", striker::trigger, 0, false},
    {"TopButton", striker::top, 1, false},
    {"ThumbButton", striker::thumb, 2, false},
    {"MiddleButton", striker::middle, 3, false},
    {"FifthButton", striker::fifth, -1, false},
}};

}  // namespace

std::optional<JoystickType> joystick_type_named(std::string_view name) {
    for (const JoystickTypeName& named : joystick_type_names)
        if (base::equals_ignoring_case(name, named.name))
            return named.type;
    return std::nullopt;
}

const char* joystick_type_name(JoystickType type) {
    for (const JoystickTypeName& named : joystick_type_names)
        if (named.type == type)
            return named.name;
    // For a value outside the table, so that callers can print the result without a null check.
    return "";
}

ControllerMapping gameport_mapping(JoystickType type, const GameportCalibration& calibration,
                                   std::span<const MappingLine> keys) {
    ControllerMapping mapping;
    // Indexed by word; a word that no gameport axis feeds by default stays false.
    std::array<bool, axis_word_count> natural_negate{};
    for (std::size_t a = 0; a < gameport_axes; ++a) {
        const AxisWord& to = axis_words[a];
        const std::size_t f = axis_index(to.word);
        AxisMap& axis = mapping.axes[f];
        // On the fcs stick Y2 carries the hat, so the throttle reads no axis (-1) unless a key
        // gives it one.
        axis.axis = a == stick2_y_axis && type == JoystickType::fcs ? -1 : static_cast<int>(a);
        axis.low = to.low;
        axis.high = to.high;
        natural_negate[f] = to.natural_negate;
    }
    mapping.hat = type == JoystickType::four_axis ? -1 : 0;
    for (const ButtonMap& button : button_defaults) mapping.buttons.push_back(button);
    std::array<bool, axis_word_count> inverted{};
    std::array<bool, axis_word_count> own_dead_zone{};
    for (const MappingLine& line : keys) {
        platform::mousedrv::apply_mapping_value(line.key, line.value, mapping, inverted);
        if (line.key.kind == MappingKey::Kind::dead_zone)
            own_dead_zone[line.key.index] = true;
    }
    for (std::size_t f = 0; f < axis_word_count; ++f) {
        AxisMap& axis = mapping.axes[f];
        // Inverting a word that is already negated cancels out: roll is negated by default and is
        // not once its key inverts it.
        axis.negate = natural_negate[f] != inverted[f];
        // Uses the axis the word reads after the keys: with the default calibration, yaw moved
        // from axis 2 to axis 0 gets 5 percent and not 10. The range test keeps -1 and numbers
        // past the last axis from indexing the calibration.
        if (!own_dead_zone[f] && axis.axis >= 0 && axis.axis < static_cast<int>(gameport_axes))
            axis.dead_zone_percent =
                calibration[static_cast<std::size_t>(axis.axis)].dead_zone_percent;
    }
    return mapping;
}

}  // namespace mousedrv
