// The controller-to-reading mapping: defaults for each layout and device,
// the [HostJoystick] keys, and reading the section from mousedrv.ini.
#include "platform/joystick/joystick_mapping.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "tests/common/temp_dir.h"

namespace platform::joystick {
namespace {

using base::driver::Reading;
using base::driver::ReadingWord;
using enum base::driver::ReadingWord;

// Six centred axes (a gamepad's triggers 2 and 5 at rest), twelve buttons,
// one hat; a game controller also has its named inputs at rest.
RawState rest_state(Layout layout) {
    // Tests start from this state and change only what they check, so a nonzero word in the result
    // comes from that change. The six axes, twelve buttons and single hat also bound the raw
    // numbers a test may write: axis 5 is valid here, axis 6 is past the end.
    RawState s;
    s.axes.assign(6, 0);
    // A trigger's released position is the low end of its axis, not the centre. Left at 0, a
    // trigger would count as half pulled, and the trigger rows could not reach their full Z
    // values. A game controller's raw axes get the same treatment, because keys in the section can
    // still select them.
    if (layout != Layout::flight_stick)
        s.axes[2] = s.axes[5] = -32768;
    s.buttons.assign(12, 0);
    s.hats.assign(1, 0);
    // For the other two layouts the named vectors stay empty.
    if (layout == Layout::game_controller) {
        s.pad_axes.assign(static_cast<std::size_t>(PadAxis::count), 0);
        s.pad_axes[static_cast<std::size_t>(PadAxis::left_trigger)] = -32768;
        s.pad_axes[static_cast<std::size_t>(PadAxis::right_trigger)] = -32768;
        s.pad_buttons.assign(static_cast<std::size_t>(PadButton::count), 0);
    }
    return s;
}

// Returns a reference into the state, so assigning to the call changes the state. The state must
// come from rest_state(Layout::game_controller); with another layout pad_axes is empty and the
// index is out of range.
std::int16_t& pad_axis(RawState& s, PadAxis axis) {
    return s.pad_axes[static_cast<std::size_t>(axis)];
}
// Has the same precondition as pad_axis: pad_buttons is filled only for the game controller
// layout.
std::uint8_t& pad_button(RawState& s, PadButton button) {
    return s.pad_buttons[static_cast<std::size_t>(button)];
}

// One raw axis moved away from rest and the one reading word it should change. The remaining words
// are expected to be 0.
struct AxisCase {
    const char* what;
    Layout layout;
    Device device;
    // Raw axis number, used directly as an index into the six axes of rest_state, so it must be 0
    // to 5.
    int axis;
    std::int16_t value;
    ReadingWord field;
    std::int16_t expected;
};

// The rows fix sign, range and dead zone together. At -1700 an unscaled pitch would be 1700 /
// 32768 * 6000, about -311; the expected -11 shows that travel is counted from the edge of the
// dead zone, so the word starts near 0 instead of jumping. The same twist to the right gives yaw
// -25 on the striker and -3200 on the gyrox, so ranges belong to the device as well as to the
// axis.
TEST(Mapping, AxesAtTheirExtremesReachTheRangesTheProgramsExpect) {
    using enum Layout;
    using enum Device;
    const AxisCase cases[] = {
        {"stick forward", flight_stick, striker, 1, -32768, pitch, -6000},
        {"stick back", flight_stick, striker, 1, 32767, pitch, 6000},
        {"stick right: roll is positive to the left", flight_stick, striker, 0, 32767, roll, -6000},
        {"stick left", flight_stick, striker, 0, -32768, roll, 6000},
        {"twist right: yaw is positive turning left", flight_stick, striker, 2, 32767, yaw, -25},
        {"twist left", flight_stick, striker, 2, -32768, yaw, 25},
        {"throttle fully forward", flight_stick, striker, 3, -32768, z, 8191},
        {"throttle fully back", flight_stick, striker, 3, 32767, z, -8192},
        {"throttle half way", flight_stick, striker, 3, 0, z, 0},
        {"inside the stick's dead zone", flight_stick, striker, 1, -1600, pitch, 0},
        {"just past it: the travel beyond is rescaled", flight_stick, striker, 1, -1700, pitch,
         -11},
        {"inside the spinner's dead zone", flight_stick, striker, 2, 3200, yaw, 0},
        {"gamepad left stick forward", gamepad, striker, 1, -32768, pitch, -6000},
        {"gamepad left stick right", gamepad, striker, 0, 32767, roll, -6000},
        {"gamepad right stick right", gamepad, striker, 3, 32767, yaw, -25},
        {"gamepad right trigger", gamepad, striker, 5, 32767, z, 8191},
        {"gamepad left trigger", gamepad, striker, 2, 32767, z, -8192},
        {"Gyrox sideways", gamepad, gyrox, 0, 32767, x, 3200},
        {"Gyrox forward", gamepad, gyrox, 1, -32768, y, -3200},
        {"Gyrox up", gamepad, gyrox, 5, 32767, z, 3200},
        {"Gyrox look", gamepad, gyrox, 4, -32768, pitch, -3200},
        {"Gyrox turn", flight_stick, gyrox, 2, 32767, yaw, -3200},
    };
    for (const AxisCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The empty section leaves only the defaults of the layout and device in force.
        const Mapping mapping = make_mapping(c.layout, c.device, {});
        RawState state = rest_state(c.layout);
        state.axes[static_cast<std::size_t>(c.axis)] = c.value;
        // Comparing a whole Reading, zero except for one word, also catches an axis that leaks
        // into a second word.
        Reading expected{};
        expected[c.field] = c.expected;
        EXPECT_EQ(map_reading(state, mapping), expected);
    }
}

// A quotient of 65 needs a word of at least 65 * 64 = 4160. Full deflection gives 6000, and 6000 /
// 64 is 93 in integer division, so there is room to spare; lowering the stick's range below 4160
// would break this test.
TEST(Mapping, FullDeflectionReachesTheShapersFullZone) {
    const Mapping mapping = make_mapping(Layout::flight_stick, Device::striker, {});
    RawState state = rest_state(Layout::flight_stick);
    state.axes[0] = -32768;
    state.axes[1] = -32768;
    const Reading r = map_reading(state, mapping);
    // Both axes are at -32768, which gives pitch -6000 but roll +6000. The divisors therefore
    // differ in sign to make both quotients positive.
    EXPECT_GE(r[pitch] / -64, 65);
    EXPECT_GE(r[roll] / 64, 65);
}

// Runs all three layouts with both devices. At rest the pads' triggers sit at -32768, and the pair
// must still cancel to Z 0.
TEST(Mapping, RestAndDisconnectedGiveTheNeutralReading) {
    for (Layout layout : {Layout::flight_stick, Layout::gamepad, Layout::game_controller}) {
        for (Device device : {Device::striker, Device::gyrox}) {
            const Mapping mapping = make_mapping(layout, device, {});
            EXPECT_EQ(map_reading(rest_state(layout), mapping), Reading{});
            // A default RawState has no axes, buttons or hats, while the mapping still names some.
            // map_reading must take each missing input as neutral and not index into the empty
            // vectors.
            EXPECT_EQ(map_reading(RawState{}, mapping), Reading{});
        }
    }
}

// Hat directions and buttons are independent bits that are joined by OR. Hat 0x0C is 0x04 and 0x08
// together, giving 0x100 | 0x20, and button 0 adds 0x04, which makes 0x124. Button 4 has no
// default on this device, so it gives 0.
TEST(Mapping, HatDirectionsAndButtonsBecomeTheDeviceBits) {
    struct Case {
        std::uint8_t hat;
        std::vector<int> pressed;
        // The expected button word for the whole combination, not just for one input.
        std::uint16_t bits;
    };
    const Case cases[] = {
        {0x01, {}, 0x80},  {0x02, {}, 0x40},  {0x04, {}, 0x100},          {0x08, {}, 0x20},
        {0x03, {}, 0xC0},  {0x00, {0}, 0x04}, {0x00, {1}, 0x01},          {0x00, {2}, 0x02},
        {0x00, {3}, 0x10}, {0x00, {4}, 0x00}, {0x00, {0, 1, 2, 3}, 0x17}, {0x0C, {0}, 0x124},
    };
    const Mapping mapping = make_mapping(Layout::flight_stick, Device::striker, {});
    for (const Case& c : cases) {
        RawState state = rest_state(Layout::flight_stick);
        state.hats[0] = c.hat;
        for (int b : c.pressed) state.buttons[static_cast<std::size_t>(b)] = 1;
        // The message prints int{c.hat} because a std::uint8_t would be streamed as a character.
        EXPECT_EQ(static_cast<std::uint16_t>(map_reading(state, mapping).buttons), c.bits)
            << "hat " << int{c.hat} << ", " << c.pressed.size() << " buttons";
    }
}

TEST(Mapping, GyroxButtonsAreTheLowBitsAndItHasNoHat) {
    // The section asks for hat 0 explicitly, so the zero checked below comes from the device and
    // not from a hat that was never assigned.
    const Mapping mapping = make_mapping(Layout::gamepad, Device::gyrox, {{"Hat", "0"}});
    RawState state = rest_state(Layout::gamepad);
    state.hats[0] = 0x01;
    EXPECT_EQ(map_reading(state, mapping).buttons, 0);
    // Each button is pressed alone on a fresh state: button 0 gives 1, button 7 gives 128.
    for (int b = 0; b < 8; ++b) {
        RawState pressed = rest_state(Layout::gamepad);
        pressed.buttons[static_cast<std::size_t>(b)] = 1;
        EXPECT_EQ(map_reading(pressed, mapping).buttons, 1 << b);
    }
}

TEST(Mapping, SectionKeysChangeTheDefaults) {
    // One section and the inputs applied over the flight stick's rest state; only the word in
    // field is compared.
    struct Case {
        const char* what;
        Section section;
        std::vector<std::pair<int, std::int16_t>> axes;  // axis, value
        // Raw numbers of the buttons held down. In the rows below, the bare name buttons is the
        // ReadingWord enumerator passed as field, not this list.
        std::vector<int> buttons;
        std::uint8_t hat;
        ReadingWord field;
        std::int16_t expected;
    };
    // A 50 percent dead zone ends near 16384, so -16000 gives 0, while full deflection still gives
    // -6000 because the remaining travel is rescaled. With no yaw dead zone, 3277 / 32767 * 25 is
    // just over 2.5 and the fraction is dropped, giving -2. Axis 9 does not exist among the six,
    // so pitch reads 0 and does not fall back to the default axis 1. In the two-trigger row, axis
    // 4 is released and axis 5 fully pulled, which gives the full 8191.
    const Case cases[] = {
        {"inverted pitch", {{"PitchInvert", "1"}}, {{1, -32768}}, {}, 0, pitch, 6000},
        {"key names ignore case", {{"pitchinvert", "1"}}, {{1, -32768}}, {}, 0, pitch, 6000},
        {"inverted roll", {{"RollInvert", "1"}}, {{0, 32767}}, {}, 0, roll, 6000},
        {"roll on another axis", {{"RollAxis", "4"}}, {{4, 32767}}, {}, 0, roll, -6000},
        {"the old roll axis no longer counts", {{"RollAxis", "4"}}, {{0, 32767}}, {}, 0, roll, 0},
        {"no pitch axis", {{"PitchAxis", "-1"}}, {{1, -32768}}, {}, 0, pitch, 0},
        {"an axis the controller lacks", {{"PitchAxis", "9"}}, {{1, -32768}}, {}, 0, pitch, 0},
        {"wide dead zone", {{"PitchDeadZone", "50"}}, {{1, -16000}}, {}, 0, pitch, 0},
        {"wide dead zone, full deflection",
         {{"PitchDeadZone", "50"}},
         {{1, -32768}},
         {},
         0,
         pitch,
         -6000},
        {"no spinner dead zone", {{"YawDeadZone", "0"}}, {{2, 3277}}, {}, 0, yaw, -2},
        {"throttle from two triggers",
         {{"ZAxis", "5"}, {"ZMinusAxis", "4"}},
         {{5, 32767}, {4, -32768}},
         {},
         0,
         z,
         8191},
        {"bad values keep the defaults",
         {{"PitchAxis", "one"}, {"PitchInvert", "2"}, {"PitchDeadZone", "95"}},
         {{1, -1600}},
         {},
         0,
         pitch,
         0},
        {"trigger on button 7", {{"TriggerButton", "7"}}, {}, {7}, 0, buttons, 0x04},
        {"old trigger button freed", {{"TriggerButton", "7"}}, {}, {0}, 0, buttons, 0},
        {"fifth button", {{"FifthButton", "4"}}, {}, {4}, 0, buttons, 0x08},
        {"no hat", {{"Hat", "-1"}}, {}, {}, 0x01, buttons, 0},
        {"unknown keys are ignored", {{"Spin", "3"}, {"Axis", "1"}}, {}, {}, 0x01, buttons, 0x80},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Mapping mapping = make_mapping(Layout::flight_stick, Device::striker, c.section);
        RawState state = rest_state(Layout::flight_stick);
        for (auto [axis, value] : c.axes) state.axes[static_cast<std::size_t>(axis)] = value;
        for (int b : c.buttons) state.buttons[static_cast<std::size_t>(b)] = 1;
        state.hats[0] = c.hat;
        const Reading r = map_reading(state, mapping);
        EXPECT_EQ(r[c.field], c.expected);
    }
}

// Every key no mapping knows and every value a key cannot use is named,
// in the section's order; good lines, in any case, give none.
TEST(Mapping, BadKeysAndValuesOfTheSectionAreNamed) {
    // Four of the thirteen lines are good: yawaxis=5, Button3=-1, layout=Stick and
    // RollMinusAxis=-1, where -1 means no input is assigned. A repeated key is judged line by
    // line, so the good yawaxis does not silence the warning for YawAxis=banana. Keys of both
    // devices are accepted, since section_warnings is not told which device is in use.
    const Section section = {
        {"YawAxis", "banana"},   {"PitchDeadZone", "150"}, {"Layot", "gamepad"},
        {"yawaxis", "5"},        {"ZInvert", "2"},         {"Layout", "pad"},
        {"Button3", "-1"},       {"TriggerButton", "256"}, {"layout", "Stick"},
        {"RollMinusAxis", "-1"}, {"Hat", "north"},         {"Button8", "300"},
        {"YawDeadZone", "-1"}};
    // The vectors are compared whole, so a missing, extra or reordered message fails. A message
    // quotes key and value as they were spelled, and its ending tells what happens next: an
    // unknown key is ignored, a bad value leaves the default, and a bad Layout leaves the detected
    // one.
    const std::vector<std::string> expected = {
        "mousedrv.ini: [HostJoystick] \"YawAxis=banana\" is not an axis number from -1 to 255; "
        "the default stays",
        "mousedrv.ini: [HostJoystick] \"PitchDeadZone=150\" is not a percentage from 0 to 90; "
        "the default stays",
        "mousedrv.ini: [HostJoystick] \"Layot=gamepad\": no such key; ignored",
        "mousedrv.ini: [HostJoystick] \"ZInvert=2\" is not 0 or 1; the default stays",
        "mousedrv.ini: [HostJoystick] \"Layout=pad\" is not stick or gamepad; the layout SDL "
        "reports stays",
        "mousedrv.ini: [HostJoystick] \"TriggerButton=256\" is not a button number from -1 to "
        "255; the default stays",
        "mousedrv.ini: [HostJoystick] \"Hat=north\" is not a hat number from -1 to 255; the "
        "default stays",
        "mousedrv.ini: [HostJoystick] \"Button8=300\" is not a button number from -1 to 255; the "
        "default stays",
        "mousedrv.ini: [HostJoystick] \"YawDeadZone=-1\" is not a percentage from 0 to 90; the "
        "default stays",
    };
    EXPECT_EQ(section_warnings(section), expected);
    EXPECT_TRUE(section_warnings({}).empty());
}

// A game controller by its named inputs: the same words as the raw gamepad
// layout, whatever raw numbers the controller has.
TEST(Mapping, AGameControllerMapsByItsNamedInputs) {
    using enum PadAxis;
    // Like AxisCase, but the axis is a named input and the layout is fixed to game_controller.
    struct Case {
        const char* what;
        Device device;
        PadAxis axis;
        std::int16_t value;
        ReadingWord field;
        std::int16_t expected;
    };
    const Case cases[] = {
        {"left stick forward", Device::striker, left_y, -32768, pitch, -6000},
        {"left stick right", Device::striker, left_x, 32767, roll, -6000},
        {"right stick right", Device::striker, right_x, 32767, yaw, -25},
        {"right trigger", Device::striker, right_trigger, 32767, z, 8191},
        {"left trigger", Device::striker, left_trigger, 32767, z, -8192},
        {"Gyrox sideways", Device::gyrox, left_x, 32767, x, 3200},
        {"Gyrox look", Device::gyrox, right_y, -32768, pitch, -3200},
        {"Gyrox up", Device::gyrox, right_trigger, 32767, z, 3200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Mapping mapping = make_mapping(Layout::game_controller, c.device, {});
        RawState state = rest_state(Layout::game_controller);
        pad_axis(state, c.axis) = c.value;
        // 12345 lies well outside the default dead zones, so a word still taken from a raw axis
        // would come out nonzero and fail the comparison of the whole reading.
        state.axes.assign(6, 12345);  // the raw axes do not count
        Reading expected{};
        expected[c.field] = c.expected;
        EXPECT_EQ(map_reading(state, mapping), expected);
    }

    const Mapping striker = make_mapping(Layout::game_controller, Device::striker, {});
    RawState state = rest_state(Layout::game_controller);
    pad_button(state, PadButton::a) = 1;
    pad_button(state, PadButton::dpad_up) = 1;
    pad_button(state, PadButton::dpad_left) = 1;
    state.hats[0] = 0x04;  // the raw hat does not count
    // The D-pad produces the same bits as a raw hat: up 0x80 and left 0x20, with 0x04 from button
    // a. Had the raw hat counted, its 0x04 would have added 0x100.
    EXPECT_EQ(map_reading(state, striker).buttons, 0x04 | 0x80 | 0x20);
    const Mapping gyrox = make_mapping(Layout::game_controller, Device::gyrox, {});
    // A fresh rest state per button means that exactly one bit may be set in the result.
    for (auto [button, bit] :
         {std::pair{PadButton::y, 0x08}, std::pair{PadButton::left_shoulder, 0x10},
          std::pair{PadButton::start, 0x80}}) {
        RawState pressed = rest_state(Layout::game_controller);
        pad_button(pressed, button) = 1;
        EXPECT_EQ(map_reading(pressed, gyrox).buttons, bit);
    }
}

// Keys with raw numbers win over the named inputs, word by word.
TEST(Mapping, KeysOverrideAGameControllersNamedInputs) {
    // Naming either axis of the Z pair moves the whole pair to raw axes: only ZMinusAxis is given,
    // and the plus side becomes raw axis 5, no longer the named right trigger. RollInvert carries
    // no raw number, so it changes the sign of the named axis without replacing it.
    const Mapping mapping = make_mapping(Layout::game_controller, Device::striker,
                                         {{"PitchAxis", "4"},
                                          {"ZMinusAxis", "3"},
                                          {"TriggerButton", "9"},
                                          {"Hat", "0"},
                                          {"RollInvert", "1"}});
    RawState state = rest_state(Layout::game_controller);
    state.axes[4] = -32768;                    // raw axis 4 is the pitch now
    pad_axis(state, PadAxis::left_y) = 32767;  // the named stick no longer is
    state.axes[5] = 32767;  // Z: raw axis 5 (the raw gamepad default) against raw axis 3
    state.axes[3] = -32768;
    pad_axis(state, PadAxis::left_x) = 32767;  // roll stays named, and inverted
    state.buttons[9] = 1;
    pad_button(state, PadButton::a) = 1;        // no longer the trigger
    pad_button(state, PadButton::dpad_up) = 1;  // the D-pad no longer gives the hat bits
    state.hats[0] = 0x02;
    // The words are x, y, z, pitch, roll, yaw and buttons. The named triggers are at rest, so Z
    // 8191 can only come from the raw pair. Roll would be -6000 for a stick pushed right and is
    // inverted to 6000. Raw hat 0x02 gives 0x40, and the 0x80 of the pressed D-pad is absent.
    EXPECT_EQ(map_reading(state, mapping), (Reading{0, 0, 8191, -6000, 6000, 0, 0x04 | 0x40}));
}

// A Layout value that is recognised wins over the detected layout, in any letter case; a missing
// key or an unknown word such as wheel keeps the detected one. Writing gamepad for a game
// controller therefore switches it from named inputs to raw numbers.
TEST(Mapping, LayoutKeyOverridesWhatWasDetected) {
    EXPECT_EQ(layout_from({}, Layout::game_controller), Layout::game_controller);
    EXPECT_EQ(layout_from({{"Layout", "gamepad"}}, Layout::game_controller), Layout::gamepad);
    EXPECT_EQ(layout_from({}, Layout::gamepad), Layout::gamepad);
    EXPECT_EQ(layout_from({{"Layout", "stick"}}, Layout::gamepad), Layout::flight_stick);
    EXPECT_EQ(layout_from({{"layout", "Gamepad"}}, Layout::flight_stick), Layout::gamepad);
    EXPECT_EQ(layout_from({{"Layout", "wheel"}}, Layout::flight_stick), Layout::flight_stick);
}

// Gives read_section a private drive C: the file is found through VSDOS_DRIVE_C and CMOUSE, which
// together lead to MOUSE under dir_. No mousedrv.ini exists until a test calls write.
class SectionFile : public ::testing::Test {
  protected:
    // Both variables are set again before each test, so a test may unset CMOUSE without affecting
    // the next one of this fixture.
    void SetUp() override {
        // The directory must exist before write is called, because std::ofstream does not create
        // directories and would fail without a message.
        std::filesystem::create_directories(dir_.path() / "MOUSE");
        ::setenv("VSDOS_DRIVE_C", dir_.path().c_str(), 1);
        ::setenv("CMOUSE", "C:\\MOUSE", 1);
    }
    // Replaces the whole file on each call. Binary mode keeps the line ends exactly as the test
    // spells them, which matters for the \r\n cases.
    void write(const std::string& text) {
        std::ofstream(dir_.path() / "MOUSE" / "mousedrv.ini", std::ios::binary) << text;
    }
    TempDir dir_;
};

// PitchAxis=7 belongs to another section and must not be picked up. Text after the closing bracket
// of the header is tolerated, the comment and the line without an equals sign are skipped, and
// spaces around the equals sign are trimmed. The line holding only a space and a tab counts as
// blank and ends the section, so RollAxis=2 is left out.
TEST_F(SectionFile, ReadsItsOwnSectionUpToTheBlankLine) {
    write(
        "LanguageID=0\r\n"
        "[VorlanStriker]\r\n"
        "6DSensitivityYaw=100\r\n"
        "PitchAxis=7\r\n"
        "\r\n"
        "[HostJoystick] controller settings\r\n"
        "; a comment\r\n"
        "PitchAxis = 3\r\n"
        "not a key\r\n"
        "TriggerButton=5\r\n"
        " \t\r\n"
        "RollAxis=2\r\n");
    const Section expected = {{"PitchAxis", "3"}, {"TriggerButton", "5"}};
    EXPECT_EQ(read_section(), expected);
}

// The steps build on each other: first no file, then a header in the wrong case, then a good file,
// then the same good file without CMOUSE.
TEST_F(SectionFile, NoFileNoSectionOrNoCmouseGiveNothing) {
    EXPECT_TRUE(read_section().empty());
    // Section names are matched with their case, unlike the keys inside the section.
    write("[hostjoystick]\nPitchAxis=3\n");
    EXPECT_TRUE(read_section().empty());
    write("[HostJoystick]\nPitchAxis=3\n");
    // Shows that the file is readable at this point, so the empty result after CMOUSE is unset
    // comes from the missing variable.
    EXPECT_EQ(read_section().size(), 1u);
    ::unsetenv("CMOUSE");
    EXPECT_TRUE(read_section().empty());
}

}  // namespace
}  // namespace platform::joystick
