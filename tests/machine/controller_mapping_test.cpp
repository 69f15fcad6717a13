// The controllers' mapping both drivers build: its keys and their values,
// and a reading from a small fixed controller.
#include "platform/machine/controller_mapping_keys.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string_view>

namespace {

namespace mousedrv = platform::mousedrv;
using mousedrv::MappingKey;
using Kind = MappingKey::Kind;
namespace striker = base::driver::striker;

// Three buttons that differ in where they are read: Trigger from raw button 0, Top from named
// button 1, and Fifth with -1, which no button answers to. Tests rely on this order, since a
// button key's index is its position here.
mousedrv::ButtonMaps striker_buttons() {
    mousedrv::ButtonMaps buttons;
    buttons.push_back({"TriggerButton", striker::trigger, 0, false});
    buttons.push_back({"TopButton", striker::top, 1, true});
    buttons.push_back({"FifthButton", striker::fifth, -1, false});
    return buttons;
}

// The expected result for one key. The index counts only when the kind is not none.
struct KeyCase {
    std::string_view key;
    Kind kind;
    std::size_t index;
};

// For axis keys the index is the place of the word in the reading, so Z gives 2, Pitch 3, Roll 4
// and Yaw 5. For button keys it is the place in the button list passed in, so the same name can be
// found with one list and not with another.
TEST(ControllerMapping, KeysAreFoundByTheirWholeNameInAnyCase) {
    const KeyCase cases[] = {
        {"XAxis", Kind::axis, 0},
        {"pitchminusaxis", Kind::minus_axis, 3},
        {"YawInvert", Kind::invert, 5},
        {"ROLLDEADZONE", Kind::dead_zone, 4},
        {"ZAxis", Kind::axis, 2},
        {"hat", Kind::hat, 0},
        {"topbutton", Kind::button, 1},
        {"FifthButton", Kind::button, 2},
        {"X1DeadZone", Kind::none, 0},  // the calibration's, not the mapping's
        {"Axis", Kind::none, 0},
        {"YawAxisX", Kind::none, 0},
        {"PitchAxi", Kind::none, 0},
        {"MiddleButton", Kind::none, 0},  // not among these buttons
        {"", Kind::none, 0},
    };
    const mousedrv::ButtonMaps buttons = striker_buttons();
    for (const KeyCase& c : cases) {
        const MappingKey key = mousedrv::mapping_key(c.key, buttons);
        EXPECT_EQ(key.kind, c.kind) << c.key;
        if (c.kind != Kind::none) {
            EXPECT_EQ(key.index, c.index) << c.key;
        }
    }
}

// An empty value means the text must be refused, which is different from accepting -1.
struct ValueCase {
    Kind kind;
    std::string_view text;
    std::optional<int> value;
};

// An axis number may be -1 (no axis) up to 255. The length of the text counts as well as its
// value: "00007" is refused although 7 is in range.
TEST(ControllerMapping, ValuesAreTakenInTheirKeysRange) {
    const ValueCase cases[] = {
        {Kind::axis, "-1", -1},       {Kind::axis, "255", 255},    {Kind::axis, "256", {}},
        {Kind::minus_axis, "-2", {}}, {Kind::button, "3a", {}},    {Kind::hat, "", {}},
        {Kind::button, "-", {}},      {Kind::axis, "00007", {}},  // five digits
        {Kind::invert, "1", 1},       {Kind::invert, "2", {}},     {Kind::dead_zone, "90", 90},
        {Kind::dead_zone, "91", {}},  {Kind::dead_zone, "-1", {}}, {Kind::none, "1", {}},
    };
    for (const ValueCase& c : cases)
        EXPECT_EQ(mousedrv::mapping_value({c.kind, 0}, c.text), c.value)
            << static_cast<int>(c.kind) << " " << c.text;
}

TEST(ControllerMapping, AValueSetsWhatItsKeyNames) {
    mousedrv::ControllerMapping mapping;
    // Starts as true so that the hat value applied below can be seen to clear it.
    mapping.dpad = true;
    mapping.buttons = striker_buttons();
    // Invert flags are collected beside the mapping, not in its axes, so the caller has to keep
    // this array along with the mapping.
    std::array<bool, mousedrv::axis_word_count> inverted{};
    mousedrv::apply_mapping_value({Kind::minus_axis, 2}, 7, mapping, inverted);
    mousedrv::apply_mapping_value({Kind::invert, 4}, 1, mapping, inverted);
    mousedrv::apply_mapping_value({Kind::dead_zone, 3}, 12, mapping, inverted);
    mousedrv::apply_mapping_value({Kind::hat, 0}, 1, mapping, inverted);
    mousedrv::apply_mapping_value({Kind::button, 1}, 9, mapping, inverted);
    EXPECT_EQ(mapping.axes[2].minus_axis, 7);
    // Setting the minus axis must leave the main axis of the same word unset.
    EXPECT_EQ(mapping.axes[2].axis, -1);
    EXPECT_TRUE(inverted[4]);
    EXPECT_EQ(mapping.axes[3].dead_zone_percent, 12);
    EXPECT_EQ(mapping.hat, 1);
    // Choosing a hat by number turns the D-pad off, as the two are alternative sources of the hat
    // bits.
    EXPECT_FALSE(mapping.dpad);
    EXPECT_EQ(mapping.buttons.begin()[1].button, 9);
    EXPECT_FALSE(mapping.buttons.begin()[1].named);  // a number from the file is a raw one
}

// Four raw axes, four named ones, eight buttons of each kind, one hat and
// the D-pad.
class FixedInputs final : public mousedrv::ControllerInputs {
  public:
    std::array<std::int16_t, 4> axes{};
    std::array<std::int16_t, 4> named_axes{};
    std::uint8_t buttons = 0, named_buttons = 0, hat_bits = 0, dpad_bits = 0;

    std::int32_t axis(bool named, int number, std::int32_t absent) const override {
        // A number outside the four axes gives the caller's own fallback, and the check also keeps
        // -1 from becoming a huge index.
        if (number < 0 || number >= 4)
            return absent;
        return (named ? named_axes : axes)[static_cast<std::size_t>(number)];
    }
    bool button(bool named, int number) const override {
        // The range check comes first because shifting by a negative number is undefined; it makes
        // an unmapped button, -1, read as released.
        return number >= 0 && number < 8 && ((named ? named_buttons : buttons) >> number & 1) != 0;
    }
    std::uint8_t hat(bool dpad, int number) const override {
        // The D-pad ignores the number; otherwise only hat 0 exists, and any other number reads as
        // centred.
        return dpad ? dpad_bits : number == 0 ? hat_bits : 0;
    }
};

struct WordCase {
    const char* what;
    mousedrv::AxisMap map;
    std::array<std::int16_t, 4> axes;
    std::int16_t word;
};

TEST(ControllerMapping, AnAxisGivesItsWordOnAStraightLine) {
    // With a 5 percent dead zone, 32767 * 5 / 100 gives 1638, the last value that still reads 0.
    // Beyond it the line starts from zero: -16384 is 14746 past the edge, and 14746 / 31130 * 6000
    // gives 2842, with the sign put back.
    const mousedrv::AxisMap stick{0, -1, false, false, 5, -6000, 6000};
    mousedrv::AxisMap negated = stick;
    negated.negate = true;
    // Two triggers share one word and pull it opposite ways. Each rests at -32768, so equal values
    // must cancel to 0, and one pressed fully alone reaches its end of the range, 8191 or -8192.
    const mousedrv::AxisMap throttle{1, 2, false, false, 0, -8192, 8191};
    mousedrv::AxisMap absent = stick;
    // Axis 9 is beyond the four of FixedInputs. Its case holds all four at full deflection, so a 0
    // cannot come from reading another axis by mistake.
    absent.axis = 9;
    const WordCase cases[] = {
        {"full", stick, {32767, 0, 0, 0}, 6000},
        {"full the other way", stick, {-32768, 0, 0, 0}, -6000},
        {"inside the dead zone", stick, {1638, 0, 0, 0}, 0},
        {"half past the dead zone", stick, {-16384, 0, 0, 0}, -2842},
        {"negated", negated, {32767, 0, 0, 0}, -6000},
        {"triggers at rest", throttle, {0, -32768, -32768, 0}, 0},
        {"the first trigger", throttle, {0, 32767, -32768, 0}, 8191},
        {"the second trigger", throttle, {0, -32768, 32767, 0}, -8192},
        {"an axis the controller lacks", absent, {32767, 32767, 32767, 32767}, 0},
        {"no axis", mousedrv::AxisMap{}, {32767, 0, 0, 0}, 0},
    };
    for (const WordCase& c : cases) {
        FixedInputs inputs;
        inputs.axes = c.axes;
        mousedrv::ControllerMapping mapping;
        // Only the pitch word is mapped and compared; the other words keep their default maps.
        mapping.axes[mousedrv::axis_index(base::driver::ReadingWord::pitch)] = c.map;
        EXPECT_EQ(mousedrv::linear_reading(inputs, mapping).pitch, c.word) << c.what;
    }
}

TEST(ControllerMapping, AnOuterDeadZoneReachesFullDeflectionEarlier) {
    const mousedrv::AxisMap stick{0, -1, false, false, 0, -6000, 6000};
    // An outer zone of 50 percent puts full deflection at about half the travel, so 16384 already
    // gives 6000 and 8192, half of that, gives 3000.
    EXPECT_EQ(mousedrv::linear_word(16384, stick, 50), 6000);
    EXPECT_EQ(mousedrv::linear_word(8192, stick, 50), 3000);
}

TEST(ControllerMapping, TheButtonsWordTakesTheHatAndTheMappedButtons) {
    mousedrv::ControllerMapping mapping;
    mapping.buttons = striker_buttons();
    FixedInputs inputs;
    // Raw bit 1 is set on purpose: Top is mapped to a named button, so this bit must not count for
    // it.
    inputs.buttons = 0x03;        // raw 0 (Trigger) and 1 (Top reads a named one)
    inputs.named_buttons = 0x02;  // named 1: Top
    inputs.hat_bits = 0x01 | 0x02;
    inputs.dpad_bits = 0x04 | 0x08;
    mapping.hat = 0;
    EXPECT_EQ(mousedrv::button_word(inputs, mapping),
              striker::trigger | striker::top | striker::hat_north | striker::hat_east);
    // The hat number is still 0 here, yet north and east must disappear: the D-pad replaces the
    // hat and is not combined with it.
    mapping.dpad = true;
    EXPECT_EQ(mousedrv::button_word(inputs, mapping),
              striker::trigger | striker::top | striker::hat_south | striker::hat_west);
    mapping.dpad = false;
    // With neither source chosen no hat bits may appear, although both inputs still hold some.
    mapping.hat = -1;
    // Raw button 1 stays pressed, so Top dropping out of the word shows that it followed the named
    // button alone.
    inputs.named_buttons = 0;
    EXPECT_EQ(mousedrv::button_word(inputs, mapping), striker::trigger);
}

}  // namespace
