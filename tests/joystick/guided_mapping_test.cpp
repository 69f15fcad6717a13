// The guided mapping without SDL: a walk fed with controller states, the
// controller chosen by --controller, and the profile written into the text
// of a mousedrv.ini with every other byte kept.
#include "platform/joystick/guided_mapping.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/joystick/controller_choice.h"
#include "platform/joystick/controller_profile.h"

namespace platform::joystick {
namespace {

using enum base::driver::ReadingWord;

// A flight stick with a throttle lever resting at its back end (axis 3)
// and two triggers resting at -32768 (axes 4 and 5).
RawState stick_at_rest() {
    RawState s;
    s.axes = {0, 0, 0, -32768, -32768, -32768};
    s.buttons.assign(8, 0);
    s.hats.assign(1, 0);
    return s;
}

RawState with_axis(int axis, std::int16_t value) {
    RawState s = stick_at_rest();
    s.axes[static_cast<std::size_t>(axis)] = value;
    return s;
}

// Plays the player: each look 10 ms after the last, what the walk says kept.
class Player {
  public:
    explicit Player(Device device) : walk_(device, Layout::flight_stick) {}

    // Looks until the walk says a line starting with `prefix`.
    bool until(const RawState& state, std::string_view prefix, WalkKey key = WalkKey::none) {
        for (int look = 0; look < 1000; ++look) {
            now_ms_ += 10;
            bool found = false;
            for (const std::string& line : walk_.update(state, now_ms_, key)) {
                said_ += line + "\n";
                found = found || line.starts_with(prefix);
            }
            key = WalkKey::none;
            if (found)
                return true;
        }
        return false;
    }
    // The next request, then the control moved until it binds and let go.
    void moves(const RawState& state) {
        ASSERT_TRUE(until(stick_at_rest(), "[")) << said_;
        ASSERT_TRUE(until(state, "  got")) << said_;
    }
    void types(WalkKey key) {
        ASSERT_TRUE(until(stick_at_rest(), "[")) << said_;
        now_ms_ += 10;
        for (const std::string& line : walk_.update(stick_at_rest(), now_ms_, key))
            said_ += line + "\n";
    }
    // The last control let go.
    void lets_go() { walk_.update(stick_at_rest(), now_ms_ += 10, WalkKey::none); }
    const MappingWalk& walk() const { return walk_; }
    const std::string& said() const { return said_; }

  private:
    MappingWalk walk_;
    std::int64_t now_ms_ = 0;
    std::string said_;
};

RawState pressed(int button) {
    RawState s = stick_at_rest();
    s.buttons[static_cast<std::size_t>(button)] = 1;
    return s;
}

// A whole walk of the Striker's controls: a stick whose forward reads
// positive (inverted), the spinner on a pair of triggers resting at -32768,
// a lone throttle lever resting at its end, the hat's north only, a button
// pressed by mistake and gone back to, and an input already taken ignored.
TEST(GuidedMapping, AWalkGivesKeysThatReadTheWayAsked) {
    Player player(Device::striker);
    player.moves(with_axis(1, 32767));  // forward gives +32767
    player.moves(with_axis(0, 32767));  // right
    player.moves(with_axis(5, 32767));  // the spinner's right trigger...
    player.moves(with_axis(4, 32767));  // ...and its left one
    player.moves(with_axis(3, 32767));  // the lever forward, from its back end
    player.types(WalkKey::skip);        // no second trigger for the throttle
    RawState north = stick_at_rest();
    north.hats[0] = 1;
    player.moves(north);
    for (int hat = 0; hat < 3; ++hat) player.types(WalkKey::skip);
    player.moves(pressed(6));  // the Trigger on a wrong button
    player.types(WalkKey::back);
    player.moves(pressed(3));  // the Trigger again
    // Button 3 is the Trigger's now: pressing it for the Top binds nothing.
    ASSERT_TRUE(player.until(stick_at_rest(), "[10/12]")) << player.said();
    ASSERT_TRUE(player.until(pressed(3), "  button 3 is already the Trigger")) << player.said();
    ASSERT_TRUE(player.until(pressed(2), "  got button 2")) << player.said();
    player.moves(pressed(1));
    player.moves(pressed(0));
    player.lets_go();
    ASSERT_TRUE(player.walk().finished()) << player.said();

    const Section keys = player.walk().keys();
    const Section expected = {{"PitchAxis", "1"},  {"PitchInvert", "1"}, {"RollAxis", "0"},
                              {"RollInvert", "0"}, {"YawAxis", "5"},     {"YawMinusAxis", "4"},
                              {"YawInvert", "0"},  {"ZAxis", "3"},       {"ZMinusAxis", "-1"},
                              {"ZInvert", "1"},    {"Hat", "0"},         {"TriggerButton", "3"},
                              {"TopButton", "2"},  {"ThumbButton", "1"}, {"MiddleButton", "0"}};
    EXPECT_EQ(keys, expected);

    // Read through the mapping, each control moves its word the way asked.
    const Mapping mapping = make_mapping(Layout::flight_stick, Device::striker, keys);
    EXPECT_EQ(map_reading(stick_at_rest(), mapping).pitch, 0);
    EXPECT_EQ(map_reading(stick_at_rest(), mapping).yaw, 0);        // the triggers at rest
    EXPECT_EQ(map_reading(stick_at_rest(), mapping).z, -8192);      // the lever back
    EXPECT_LT(map_reading(with_axis(1, 32767), mapping).pitch, 0);  // forward
    EXPECT_LT(map_reading(with_axis(0, 32767), mapping).roll, 0);   // right
    EXPECT_LT(map_reading(with_axis(5, 32767), mapping).yaw, 0);    // turning right
    EXPECT_GT(map_reading(with_axis(4, 32767), mapping).yaw, 0);
    EXPECT_EQ(map_reading(with_axis(3, 32767), mapping).z, 8191);  // forward: most throttle
    EXPECT_EQ(map_reading(pressed(3), mapping).buttons, base::driver::striker::trigger);
}

// The Gyrox 2 asks for its six axes and eight buttons; quitting stops it.
TEST(GuidedMapping, TheGyroxStepsAndQuitting) {
    ASSERT_EQ(walk_steps(Device::gyrox).size(), 14u);
    Player player(Device::gyrox);
    player.moves(with_axis(1, -32768));
    player.types(WalkKey::quit);
    EXPECT_NE(player.said().find("\n[2/14] Sideways: "), std::string::npos) << player.said();
    EXPECT_TRUE(player.walk().stopped());
    EXPECT_FALSE(player.walk().finished());
    EXPECT_EQ(player.walk().keys(), (Section{{"YAxis", "1"}, {"YInvert", "0"}}));
    EXPECT_EQ(walk_key('S'), WalkKey::skip);
    EXPECT_EQ(walk_key(0x7F), WalkKey::back);
    EXPECT_EQ(walk_key('q'), WalkKey::quit);
    EXPECT_EQ(walk_key('x'), WalkKey::none);
}

TEST(GuidedMapping, ChoosingTheController) {
    const std::vector<ControllerInfo> connected = {
        {0, "Stick One", 4, 8, 1, Layout::flight_stick, "a"},
        {1, "Pad", 6, 15, 1, Layout::gamepad, "b"},
        {2, "Pad", 6, 15, 1, Layout::gamepad, "b"}};
    using Outcome = ControllerChoice::Outcome;
    struct Row {
        const char* wanted;
        Outcome outcome;
        std::size_t position;
        const char* error;
    };
    const Row rows[] = {
        {"", Outcome::chosen, 0, ""},
        {"2", Outcome::chosen, 2, ""},
        {"STICK", Outcome::chosen, 0, ""},
        {"pad", Outcome::refused, 0,
         "\"pad\" matches 2 controllers (1 \"Pad\", 2 \"Pad\"): give --controller the index of "
         "one"},
        {"3", Outcome::refused, 0,
         "no controller has index 3 (connected: 0 \"Stick One\", 1 \"Pad\", 2 \"Pad\")"},
        {"wheel", Outcome::refused, 0,
         "no controller's name contains \"wheel\" (connected: 0 \"Stick One\", 1 \"Pad\", 2 "
         "\"Pad\")"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.wanted);
        const ControllerChoice choice = choose_controller(connected, row.wanted);
        EXPECT_EQ(choice.outcome, row.outcome);
        EXPECT_EQ(choice.position, row.position);
        EXPECT_EQ(choice.error, row.error);
    }
    EXPECT_EQ(choose_controller({}, "pad").outcome, Outcome::none_connected);
    // Identical controllers: the second has a profile of its own.
    const std::vector<std::string> guids = {"b", "a", "b", "b"};
    EXPECT_EQ(profile_instance(guids, 0), 1);
    EXPECT_EQ(profile_instance(guids, 1), 1);
    EXPECT_EQ(profile_instance(guids, 3), 3);
    EXPECT_EQ(profile_instance(guids, guids.size()), 1);  // past the end
    EXPECT_EQ(profile_section_name("00AB", 1), "[HostJoystick:00ab]");
    EXPECT_EQ(profile_section_name("00ab", 2), "[HostJoystick:00ab/2]");
}

// The profile replaces its own section, else comes at the end after a blank
// line, in the file's line ends; everything else stays byte for byte.
TEST(GuidedMapping, TheProfileInTheTextOfMousedrvIni) {
    const Profile profile = {"[HostJoystick:00ab]", "My\rPad", {{"PitchAxis", "1"}}};
    const std::string section = "[HostJoystick:00ab]|; My Pad|PitchAxis=1|";
    struct Row {
        const char* name;
        std::string before, after;  // '|' stands for the file's line end
        const char* line_end;
    };
    const Row rows[] = {
        {"an empty file", "", section, "\r\n"},
        {"added after a blank line", "[VorlanStriker]|a=1|", "[VorlanStriker]|a=1||" + section,
         "\r\n"},
        {"line feeds", "[VorlanStriker]|a=1|", "[VorlanStriker]|a=1||" + section, "\n"},
        {"carriage returns alone", "[A]|a=1|", "[A]|a=1||" + section, "\r"},
        {"no last line end", "[A]|a=1", "[A]|a=1||" + section, "\r\n"},
        {"a blank line already last", "[A]|a=1||", "[A]|a=1||" + section, "\n"},
        {"replaced up to its blank line", "[A]|[HostJoystick:00ab]|; old|YawAxis=5||; kept|[B]|",
         "[A]|" + section + "|; kept|[B]|", "\r\n"},
        {"replaced up to the next header, a blank line between",
         "[HostJoystick:00ab]|XAxis=1|[B]|b=2", section + "|[B]|b=2", "\n"},
        {"replaced at the end", "[A]||[HostJoystick:00ab]|XAxis=1", "[A]||" + section, "\r"},
        // The profile's last CR before a line feed that was a line of its own.
        {"a line feed after carriage returns", "[A]|[HostJoystick:00ab]|XAxis=1\r\n\n[B]|",
         "[A]|[HostJoystick:00ab]|; My Pad|PitchAxis=1\r\n\n[B]|", "\r"},
        {"another controller's profile kept", "[HostJoystick:00ab/2]|XAxis=1|",
         "[HostJoystick:00ab/2]|XAxis=1||" + section, "\r\n"},
    };
    const auto with_ends = [](std::string text, std::string_view end) {
        for (std::size_t at = text.find('|'); at != std::string::npos; at = text.find('|', at))
            text.replace(at, 1, end);
        return text;
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string before = with_ends(row.before, row.line_end);
        const std::string after = with_ends(row.after, row.line_end);
        EXPECT_EQ(text_with_profile(before, profile), after);
        EXPECT_EQ(text_with_profile(after, profile), after);  // a second time, the same
    }
    // A CR LF cut between two pieces of a long line is one line end.
    const std::string long_line = std::string(126, 'x') + "\r\n";
    EXPECT_EQ(text_with_profile(long_line, profile),
              long_line + "\r\n" + with_ends(section, "\r\n"));
}

}  // namespace
}  // namespace platform::joystick
