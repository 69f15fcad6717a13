// How the stick words answer their sticks (radial and outer dead zones,
// response curves), and which section of mousedrv.ini a controller is
// mapped by (its profile, by GUID and instance, else [HostJoystick]).
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>

#include "platform/joystick/controller_profile.h"
#include "platform/joystick/joystick_mapping.h"
#include "tests/common/temp_dir.h"

namespace platform::joystick {
namespace {

using base::driver::Reading;
using enum base::driver::ReadingWord;

// All six axes rest at 0, the ones a gamepad uses for triggers too, so a test with the gamepad
// layout must set axes 2 and 5 itself. The pad_ vectors stay empty until a test fills them.
RawState stick_at_rest() {
    RawState s;
    s.axes.assign(6, 0);
    s.buttons.assign(4, 0);
    s.hats.assign(1, 0);
    return s;
}

// The Striker on a flight stick: axis 0 feeds Roll (negated), axis 1 Pitch,
// axis 2 the spinner's Yaw (negated), axis 3 the throttle.
Reading striker_stick(const Section& section, std::int16_t axis0, std::int16_t axis1,
                      std::int16_t axis2 = 0, std::int16_t axis3 = 0) {
    // The mapping is built anew from the section on each call, so no shaping carries over from one
    // case to the next.
    RawState s = stick_at_rest();
    s.axes[0] = axis0;
    s.axes[1] = axis1;
    s.axes[2] = axis2;
    s.axes[3] = axis3;
    return map_reading(s, make_mapping(Layout::flight_stick, Device::striker, section));
}

// Axis 0 gives Roll with its sign turned and axis 1 gives Pitch as it is, so equal axes are
// expected as opposite words: 6000, 6000 gives roll -312 and pitch 312.
struct StickCase {
    const char* what;
    Section section;
    std::int16_t axis0, axis1;
    std::int16_t roll, pitch;
};

// A radial dead zone is a circle over the stick's pair of words: a diagonal
// inside it gives 0 on both words, one outside keeps its direction (no
// word is cut to 0 on its own); from its edge the travel is stretched to
// the outer dead zone, the words sharing it as the stick's direction does.
TEST(Response, ARadialDeadZoneIsACircleThatKeepsTheStickDirection) {
    // A 20% zone has its edge at 32767 * 20 / 100 = 6553. Axes of 6000 and 6000 have a length of
    // about 8485, which is 1932 past the edge out of a travel of 26214. That is 442 of 6000, and
    // each word's share of it, 1 / sqrt 2, is 312. Per axis, 6000 is still below 6553 and gives 0.
    const Section radial = {{"LeftStickDeadZone", "20"}};
    // The same percentage as two separate zones cuts a square out of the stick's travel instead of
    // a circle. The paired cases below run the same axes through both, so that the two shapes
    // cannot be confused.
    const Section per_axis = {{"PitchDeadZone", "20"}, {"RollDeadZone", "20"}};
    const StickCase cases[] = {
        {"a diagonal inside the circle", radial, 4000, 4000, 0, 0},
        {"the same diagonal through the per-axis zones", per_axis, 4000, 4000, 0, 0},
        {"a diagonal just outside: both words, equal", radial, 6000, 6000, -312, 312},
        {"per axis the same diagonal is still dead", per_axis, 6000, 6000, 0, 0},
        {"mostly sideways: pitch keeps its share", radial, 7000, 1000, -117, 16},
        {"per axis the small share is cut to 0", per_axis, 7000, 1000, -102, 0},
        {"one axis alone", radial, -20000, 0, 3077, 0},
        {"full deflection forward", radial, 0, -32768, 0, -6000},
        {"a square gate's corner: the circle's full length, shared", radial, 32767, 32767, -4242,
         4242},
        {"the outer dead zone: full length at half travel",
         {{"LeftStickDeadZone", "10"}, {"OuterDeadZone", "50"}},
         -12000,
         12000,
         4242,
         4242},
        {"inside the outer dead zone",
         {{"LeftStickDeadZone", "10"}, {"OuterDeadZone", "50"}},
         -5000,
         5000,
         1228,
         1228},
        {"the cubic curve on the length",
         {{"LeftStickDeadZone", "10"}, {"ResponseCurve", "power 3"}},
         -12000,
         12000,
         424,
         424},
        {"a zero radial dead zone replaces the words' own",
         {{"LeftStickDeadZone", "0"}},
         1000,
         0,
         -183,
         0},
        {"the other stick's key leaves this one alone",
         {{"RightStickDeadZone", "50"}},
         1000,
         0,
         0,
         0},
    };
    // Results are cut toward zero and compared exactly. With the outer zone at 50%, axes of 5000
    // have a length of 7071, between the edges 3276 and 16383; (7071 - 3276) / 13107 * 6000 is
    // about 1737, and the share of each word is 1228.
    for (const StickCase& c : cases) {
        SCOPED_TRACE(c.what);
        const Reading r = striker_stick(c.section, c.axis0, c.axis1);
        EXPECT_EQ(r.roll, c.roll);
        EXPECT_EQ(r.pitch, c.pitch);
    }
}

// The Striker's right stick feeds only the spinner; the Gyrox 2's feeds Yaw
// and Pitch (axes 3 and 4 of a gamepad), shaped together.
TEST(Response, EachStickShapesTheWordsItFeeds) {
    // The spinner's own dead zone is 10%: 3200 is inside it, but not inside 0%.
    EXPECT_EQ(striker_stick({}, 0, 0, 3200).yaw, 0);
    // The edge of the 10% zone is 3276, so 3200 gives 0 by default. The right stick's key replaces
    // that zone with none, and the small travel that remains comes out negative because Yaw is
    // negated.
    EXPECT_EQ(striker_stick({{"RightStickDeadZone", "0"}}, 0, 0, 3200).yaw, -2);
    // The left stick's key must not reach the spinner, so its own 10% zone still holds.
    EXPECT_EQ(striker_stick({{"LeftStickDeadZone", "0"}}, 0, 0, 3200).yaw, 0);

    // The 25% edge is 8191. Two axes at -5000 have a length of 7071 and stay inside; at -10000 the
    // length is 14142, so both words move, by the same amount and with opposite signs.
    const Mapping gyrox =
        make_mapping(Layout::gamepad, Device::gyrox, {{"RightStickDeadZone", "25"}});
    RawState s = stick_at_rest();
    s.axes[2] = s.axes[5] = -32768;  // triggers at rest
    s.axes[3] = s.axes[4] = -5000;
    EXPECT_EQ(map_reading(s, gyrox), Reading{});
    s.axes[3] = s.axes[4] = -10000;
    EXPECT_EQ(map_reading(s, gyrox), (Reading{0, 0, 0, -547, 0, 547, 0}));
    // 2000 is far inside a 25% zone, so a nonzero x shows that the right stick's key does not
    // apply to the left one.
    s.axes[0] = 2000;  // the left stick keeps its own per-axis zones
    EXPECT_EQ(map_reading(s, gyrox).x, 37);

    // On a game controller the sticks are its named ones.
    const Mapping pad =
        make_mapping(Layout::game_controller, Device::striker, {{"LeftStickDeadZone", "20"}});
    // The raw axes stay at 0 while the named ones move, so a mapping that read raw axes would give
    // 0 for both words. The values are those of the sideways case on the flight stick and must
    // give the same -117 and 16.
    RawState named = stick_at_rest();
    named.pad_axes.assign(static_cast<std::size_t>(PadAxis::count), 0);
    // Named triggers rest at -32768; left at 0 they would count as half pulled.
    named.pad_axes[static_cast<std::size_t>(PadAxis::left_trigger)] = -32768;
    named.pad_axes[static_cast<std::size_t>(PadAxis::right_trigger)] = -32768;
    named.pad_axes[static_cast<std::size_t>(PadAxis::left_x)] = 7000;
    named.pad_axes[static_cast<std::size_t>(PadAxis::left_y)] = 1000;
    const Reading r = map_reading(named, pad);
    EXPECT_EQ(r.roll, -117);
    EXPECT_EQ(r.pitch, 16);
}

// The outer dead zone and the curve act on the stick words from their own
// dead zones; the throttle keeps its straight travel.
TEST(Response, OuterDeadZoneAndCurvesShapeEachStickWord) {
    // Pitch runs to 6000 and its zone leaves a travel of 32767 - 1638 = 31129. At 17202 the part
    // past the zone is 15564, just under half, so the line gives 2999, power 2 gives 1499 and
    // power 3 gives 749. With the outer zone at 80% the far edge moves to 26213, and 20000 gives
    // 18362 / 24575 of 6000, which is 4483.
    struct Case {
        const char* what;
        Section section;
        std::int16_t axis1;
        std::int16_t pitch;
    };
    // Pitch's dead zone is 5% (1638): 17202 is very nearly half way past it.
    const Case cases[] = {
        {"linear half way", {}, 17202, 2999},
        {"power 1.0 is linear", {{"ResponseCurve", "power 1.0"}}, 17202, 2999},
        {"power 2", {{"ResponseCurve", "power 2"}}, 17202, 1499},
        {"power 1.5", {{"ResponseCurve", "POWER 1.5"}}, 17202, 2121},
        {"cubic", {{"ResponseCurve", "power 3.00"}}, 17202, 749},
        {"cubic at the edge of the dead zone", {{"ResponseCurve", "power 3"}}, 1638, 0},
        {"cubic at full deflection", {{"ResponseCurve", "power 3"}}, -32768, -6000},
        {"outer dead zone at 80%: full from there", {{"OuterDeadZone", "80"}}, 26214, 6000},
        {"below it the travel is stretched", {{"OuterDeadZone", "80"}}, 20000, 4483},
        {"a bad curve keeps the default", {{"ResponseCurve", "cubic"}}, 17202, 2999},
    };
    // Axis 0 stays at 0 and no radial key is set, so Pitch is shaped by itself from its own dead
    // zone.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(striker_stick(c.section, 0, c.axis1).pitch, c.pitch);
    }
    // -26214 lies just beyond the 80% edge, so a throttle that took the outer dead zone would read
    // full travel here. It must read 6552 with and without the two keys.
    const Section shaped = {{"OuterDeadZone", "80"}, {"ResponseCurve", "power 3"}};
    EXPECT_EQ(striker_stick(shaped, 0, 0, 0, -26214).z, 6552);  // as without them
    EXPECT_EQ(striker_stick({}, 0, 0, 0, -26214).z, 6552);
    // A curve never goes past the straight line, and keeps its order.
    std::int16_t last = 0;
    // Steps through the positive half only. The curve works on a fraction from 0 to 1, where a
    // power above 1 cannot exceed the fraction itself; rounding must not break that, nor let a
    // larger travel give a smaller word.
    for (int travel = 0; travel <= 32767; travel += 700) {
        const auto axis = static_cast<std::int16_t>(travel);
        const std::int16_t curved = striker_stick({{"ResponseCurve", "power 2.5"}}, 0, axis).pitch;
        EXPECT_LE(curved, striker_stick({}, 0, axis).pitch);
        EXPECT_GE(curved, last);
        last = curved;
    }
}

TEST(Response, TheSpellingsOfACurve) {
    // The exponent is kept as a whole number of hundredths, so 1.5 is 150 and 2.25 is 225. Letter
    // case is ignored, and several spaces or a tab may stand before the number.
    const std::pair<const char*, int> good[] = {
        {"linear", 100},    {"LINEAR", 100},      {"power 3", 300},    {"power 1", 100},
        {"power 1.5", 150}, {"Power  2.25", 225}, {"power\t3.0", 300},
    };
    for (const auto& [value, exponent] : good) {
        SCOPED_TRACE(value);
        const Section section = {{"ResponseCurve", value}};
        EXPECT_EQ(make_mapping(Layout::flight_stick, Device::striker, section)
                      .response.curve_exponent_hundredths,
                  exponent);
        EXPECT_TRUE(section_warnings(section).empty());
    }
    // These cover an exponent below 1.0 or above 3.0, a third decimal, a missing digit on either
    // side of the point, a sign, and no space before the number. Each must leave the exponent at
    // 100, which is linear, and give exactly one warning.
    for (const char* value :
         {"power", "power 0.5", "power 3.01", "power 3.5", "power 2.", "power 2.125", "power2",
          "cubic", "power -2", "power 2.-0", "power .5", "power 10"}) {
        SCOPED_TRACE(value);
        const Section section = {{"ResponseCurve", value}};
        EXPECT_EQ(make_mapping(Layout::flight_stick, Device::striker, section)
                      .response.curve_exponent_hundredths,
                  100);
        EXPECT_EQ(section_warnings(section).size(), 1u);
    }
}

TEST(Response, BadValuesOfTheResponseKeysAreNamed) {
    // Seven keys give six warnings. LeftStickDeadzone=40 and outerdeadzone=40 are each in range,
    // and their odd capitals show that key names are matched without regard to case. They are
    // wrong only as a pair, since the travel between the two edges would be nothing.
    const Section section = {{"LeftStickDeadZone", "91"}, {"RightStickDeadZone", "x"},
                             {"OuterDeadZone", "9"},      {"OuterDeadZone", "101"},
                             {"ResponseCurve", "cubic"},  {"LeftStickDeadzone", "40"},
                             {"outerdeadzone", "40"}};
    // The comparison is exact, so the order counts too: one warning per bad value in the order of
    // the section, then the one about the pair. Each quotes the key as the section spells it and
    // names the header passed in.
    const std::vector<std::string> expected = {
        "mousedrv.ini: [HostJoystick:0123/2] \"LeftStickDeadZone=91\" is not a percentage from 0 "
        "to 90; the default stays",
        "mousedrv.ini: [HostJoystick:0123/2] \"RightStickDeadZone=x\" is not a percentage from 0 "
        "to 90; the default stays",
        "mousedrv.ini: [HostJoystick:0123/2] \"OuterDeadZone=9\" is not a percentage from 10 to "
        "100; the default stays",
        "mousedrv.ini: [HostJoystick:0123/2] \"OuterDeadZone=101\" is not a percentage from 10 to "
        "100; the default stays",
        "mousedrv.ini: [HostJoystick:0123/2] \"ResponseCurve=cubic\" is not linear or power N (N "
        "from 1.0 to 3.0); the default stays",
        "mousedrv.ini: [HostJoystick:0123/2] \"outerdeadzone=40\" is not above "
        "\"LeftStickDeadzone=40\": that stick goes from 0 to full deflection at once",
    };
    EXPECT_EQ(section_warnings(section, "[HostJoystick:0123/2]"), expected);
    // One percent between the dead zone and the outer edge is enough, and a radial zone of 0 is a
    // valid value; neither may warn.
    EXPECT_TRUE(section_warnings({{"LeftStickDeadZone", "40"},
                                  {"OuterDeadZone", "41"},
                                  {"RightStickDeadZone", "0"},
                                  {"ResponseCurve", "power 2"}})
                    .empty());
}

// The mapping before the response keys: each word by itself, past its own
// dead zone, stretched in a straight line to full deflection.
std::int16_t word_before_response(const RawState& state, const AxisMap& map) {
    // A negative index means that no axis is set; with neither one set, the word rests at 0.
    if (map.axis < 0 && map.minus_axis < 0)
        return 0;
    const std::vector<std::int16_t>& axes = map.named ? state.pad_axes : state.axes;
    // An index beyond the controller's axes gives the caller's resting value instead of reading
    // outside the vector. That value differs by use: 0 for a centred axis, -32768 for a trigger.
    auto at = [&axes](int i, std::int32_t absent) {
        return i >= 0 && static_cast<std::size_t>(i) < axes.size()
                   ? std::int32_t{axes[static_cast<std::size_t>(i)]}
                   : absent;
    };
    // With a minus axis the two act as a pair of triggers, and half their difference is the value.
    // Both at rest give 0; the plus one fully pulled gives (32767 + 32768) / 2 = 32767. If only
    // one of the pair exists, the other counts as at rest.
    std::int32_t value = map.minus_axis >= 0
                             ? (at(map.axis, -32768) - at(map.minus_axis, -32768)) / 2
                             : at(map.axis, 0);
    // Bringing -32768 up to -32767 makes both directions equally long, so negating the value stays
    // in range and full deflection lands exactly on high or low.
    value = std::clamp(value, -32767, 32767);
    if (map.negate)
        value = -value;
    const std::int32_t dead = 32767 * map.dead_zone_percent / 100;
    const std::int32_t magnitude = (value < 0 ? -value : value) - dead;
    // A value exactly on the edge is still dead: with 5% the edge is 1638, and 1638 gives 0.
    if (magnitude <= 0)
        return 0;
    // The section's dead zones go up to 90%, so the span stays above 0 and the division below is
    // defined.
    const std::int32_t span = 32767 - dead;
    // The negative side is worked out on positive numbers and negated last, so both sides are cut
    // toward zero alike. With high at 6000 and a 5% zone, 17202 gives 15564 * 6000 / 31129 = 2999.
    return static_cast<std::int16_t>(value > 0 ? magnitude * map.high / span
                                               : -(magnitude * -std::int32_t{map.low} / span));
}

// Without the response keys (or with them at values that change nothing),
// every reading is the one the mapping gave before them, whatever the
// controller's state and the other keys.
TEST(Response, TheDefaultsGiveTheReadingsOfBefore) {
    // The fixed seed repeats the same draws on each run with the same library, so a round number
    // in a failure message can be run again.
    std::mt19937 random(35);
    auto pick = [&random](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    const char* const words[] = {"X", "Y", "Z", "Pitch", "Roll", "Yaw"};
    // Four ways to say nothing: no keys, the outer edge at full travel, and the straight line by
    // its name or as power 1.00. The last also sets both keys at once.
    const Section neutral[] = {{},
                               {{"OuterDeadZone", "100"}},
                               {{"ResponseCurve", "linear"}},
                               {{"ResponseCurve", "power 1.00"}, {"OuterDeadZone", "100"}}};
    auto axis_value = [&] {
        // Half of the draws are an end of the range or the centre, which an even draw over 65536
        // values would seldom hit and where clamping and negation matter most.
        const int kind = pick(0, 5);
        return static_cast<std::int16_t>(kind == 0   ? -32768
                                         : kind == 1 ? 32767
                                         : kind == 2 ? 0
                                                     : pick(-32768, 32767));
    };
    for (int round = 0; round < 20000; ++round) {
        const auto layout = static_cast<Layout>(pick(0, 2));
        const auto device = static_cast<Device>(pick(0, 1));
        Section section = neutral[pick(0, 3)];
        // Adds up to four keys after the neutral ones. The same word or key may come up more than
        // once, and an axis number may be -1 or beyond what the controller has, which exercises
        // the paths for absent axes.
        for (int k = pick(0, 4); k > 0; --k) {
            const std::string word = words[pick(0, 5)];
            switch (pick(0, 3)) {
                case 0:
                    section.emplace_back(word + "Axis", std::to_string(pick(-1, 7)));
                    break;
                case 1:
                    section.emplace_back(word + "MinusAxis", std::to_string(pick(-1, 7)));
                    break;
                case 2:
                    section.emplace_back(word + "Invert", std::to_string(pick(0, 1)));
                    break;
                default:
                    section.emplace_back(word + "DeadZone", std::to_string(pick(0, 90)));
            }
        }
        RawState state;
        // From none to eight axes, while the keys name axes up to 7, so some mappings point past
        // the end.
        state.axes.resize(static_cast<std::size_t>(pick(0, 8)));
        for (auto& a : state.axes) a = axis_value();
        // The named axes are filled only for the layout that reads them; for the other layouts
        // pad_axes stays empty.
        if (layout == Layout::game_controller) {
            state.pad_axes.resize(static_cast<std::size_t>(PadAxis::count));
            for (auto& a : state.pad_axes) a = axis_value();
        }
        const Mapping mapping = make_mapping(layout, device, section);
        const Reading reading = map_reading(state, mapping);
        // The expected word is worked out from the AxisMap that make_mapping chose, so this checks
        // the arithmetic of map_reading and not which axis a key selects. mapping.axes and
        // reading_word_order must run in the same order, and words too for the message to name the
        // right one.
        for (std::size_t f = 0; f < axis_word_count; ++f) {
            const auto word = base::driver::reading_word_order[f];
            ASSERT_EQ(reading[word], word_before_response(state, mapping.axes[f]))
                << "round " << round << ", word " << words[f];
        }
    }
}

TEST(Profiles, TheSectionNameCarriesTheGuidAndTheInstance) {
    // The first instance has no suffix and later ones have /2, /3 and so on. Capitals in the GUID
    // are lowered, so both spellings give one section name.
    const std::string guid = "030000005e0400008e02000014010000";
    EXPECT_EQ(profile_section_name(guid, 1), "[HostJoystick:" + guid + "]");
    EXPECT_EQ(profile_section_name("030000005E0400008E02000014010000", 2),
              "[HostJoystick:" + guid + "/2]");
    // The instance counts equal GUIDs up to and including the index, starting from 1: index 3 is
    // the third "aa". Index 5 is past the end of the list and gives 1.
    const std::vector<std::string> guids = {"aa", "bb", "aa", "aa", "bb"};
    EXPECT_EQ(profile_instance(guids, 0), 1);
    EXPECT_EQ(profile_instance(guids, 1), 1);
    EXPECT_EQ(profile_instance(guids, 2), 2);
    EXPECT_EQ(profile_instance(guids, 3), 3);
    EXPECT_EQ(profile_instance(guids, 4), 2);
    EXPECT_EQ(profile_instance(guids, 5), 1);
}

constexpr const char* pad_guid = "030000005e0400008e02000014010000";
constexpr const char* other_guid = "05000000c82d00000161000000010000";

// A file with the default section, the profiles of two identical pads, a
// profile that the next header ends, and an empty one; "\n" as written.
std::string profiles_file() {
    // The second pad's profile has no blank line after it, so only the next header can end it. The
    // lines before [HostJoystick] belong to other readers and must not turn up among the keys of
    // any choice.
    return std::string(
               "LanguageID=0\n"
               "[VorlanStriker]\n"
               "6DSensitivityYaw=100\n"
               "\n"
               "[HostJoystick]\n"
               "PitchInvert=1\n"
               "TriggerButton=2\n"
               "\n"
               "[HostJoystick:") +
           pad_guid +
           "]\n"
           "; Pad A\n"
           "TriggerButton=3\n"
           "LeftStickDeadZone=15\n"
           "\n"
           "[HostJoystick:" +
           pad_guid +
           "/2]\n"
           "; Pad A\n"
           "TriggerButton=5\n"
           "[HostJoystick:" +
           other_guid +
           "]\n"
           "\n"
           "[HostJoystick:" +
           pad_guid + "/3]\n; Pad A\n";
}

// header is the section expected to be chosen and keys its content in file order, with comment
// lines left out.
struct ChoiceCase {
    const char* what;
    std::string guid;
    int instance;
    std::string header;
    Section keys;
};

// A profile replaces the default section instead of adding to it: the first pad gets no
// PitchInvert. A profile holding only a comment still counts and gives no keys, whereas a bare
// header falls back to [HostJoystick]; the third pad and other_guid differ in just that.
std::vector<ChoiceCase> choice_cases() {
    const std::string pad = pad_guid;
    const Section fallback = {{"PitchInvert", "1"}, {"TriggerButton", "2"}};
    return {
        {"the first pad: its own profile, nothing of the default",
         pad,
         1,
         "[HostJoystick:" + pad + "]",
         {{"TriggerButton", "3"}, {"LeftStickDeadZone", "15"}}},
        {"the second identical pad, up to the next header",
         pad,
         2,
         "[HostJoystick:" + pad + "/2]",
         {{"TriggerButton", "5"}}},
        {"a profile with only its comment: all defaults",
         pad,
         3,
         "[HostJoystick:" + pad + "/3]",
         {}},
        {"a fourth pad has none", pad, 4, "[HostJoystick]", fallback},
        {"the GUID in capitals names the same profile",
         "030000005E0400008E02000014010000",
         1,
         "[HostJoystick:" + pad + "]",
         {{"TriggerButton", "3"}, {"LeftStickDeadZone", "15"}}},
        {"a header with nothing under it counts as none", other_guid, 1, "[HostJoystick]",
         fallback},
        {"an unknown controller", "0300000000000000000000000000000f", 1, "[HostJoystick]",
         fallback},
    };
}

// Replaces each line feed with the given end. With a lone CR a blank line becomes two CRs in a
// row, which must still be read as a line end and an empty line.
std::string with_line_ends(const std::string& text, const std::string& end) {
    std::string out;
    for (char c : text) out += c == '\n' ? end : std::string(1, c);
    return out;
}

void expect_choices(const std::string& text) {
    for (const ChoiceCase& c : choice_cases()) {
        SCOPED_TRACE(c.what);
        // The header is checked as well as the keys, since an empty key list alone would not tell
        // an empty profile from a missing section.
        const ControllerSection chosen = controller_section_from_text(text, c.guid, c.instance);
        EXPECT_EQ(chosen.header, c.header);
        EXPECT_EQ(chosen.keys, c.keys);
    }
}

TEST(Profiles, AControllerIsMappedByItsProfileElseByTheDefault) {
    for (const char* end : {"\n", "\r\n"}) {
        SCOPED_TRACE(end[0] == '\r' ? "CR LF" : "LF");
        expect_choices(with_line_ends(profiles_file(), end));
    }
    // With no text at all the choice still names the default section, with no keys, so a caller
    // has a header to show.
    EXPECT_EQ(controller_section_from_text("", pad_guid, 1).header, "[HostJoystick]");
    EXPECT_TRUE(controller_section_from_text("", pad_guid, 1).keys.empty());
}

TEST(Profiles, AFileWithLoneCarriageReturnsFindsItsProfiles) {
    expect_choices(with_line_ends(profiles_file(), "\r"));
}

// The default section, too, ends at the next section's header.
TEST(Profiles, ASectionEndsAtTheNextHeader) {
    // No blank line parts the two sections. Reading on past the second header would add
    // PitchAxis=4, a key of a controller's profile, to the default.
    const Section expected = {{"PitchAxis", "3"}};
    EXPECT_EQ(section_from_text("[HostJoystick]\nPitchAxis=3\n[HostJoystick:ab]\nPitchAxis=4\n"),
              expected);
}

TEST(Profiles, TheProfileIsReadFromTheDriversFile) {
    TempDir dir;
    std::filesystem::create_directories(dir.path() / "MOUSE");
    ::setenv("VSDOS_DRIVE_C", dir.path().c_str(), 1);
    ::setenv("CMOUSE", "C:\\MOUSE", 1);
    // The stream is a temporary, closed at the end of the statement, so the file is complete
    // before the first read. Binary mode keeps the CR LF pairs as built.
    std::ofstream(dir.path() / "MOUSE" / "mousedrv.ini", std::ios::binary)
        << with_line_ends(profiles_file(), "\r\n");
    for (const ChoiceCase& c : choice_cases()) {
        SCOPED_TRACE(c.what);
        const ControllerSection chosen = read_controller_section(c.guid, c.instance);
        EXPECT_EQ(chosen.header, c.header);
        EXPECT_EQ(chosen.keys, c.keys);
    }
    ::unsetenv("CMOUSE");
    // With CMOUSE unset the profile written above is no longer found, although the file still
    // exists, and the choice falls back to the default header.
    EXPECT_EQ(read_controller_section(pad_guid, 1).header, "[HostJoystick]");
}

}  // namespace
}  // namespace platform::joystick
