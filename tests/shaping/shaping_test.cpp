/*
 * Pins down the exact integer results of the input shaping functions, truncation and 16-bit wrap
 * included. Most tests walk a table of literal cases and print the failing row's inputs or name.
 * Button edges and axis shaping carry state from call to call, so those tests either feed one
 * object a whole sequence or start each row from a fresh copy. The fixed-point and turn table
 * functions are checked one call at a time, their result depending on the arguments alone.
 */
#include "device/shaping.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using device::AxisShaper;
using device::EdgeState;
using device::TurnTable;

// Turn amounts indexed by the size of the reading, 0 to 19; larger readings use entry 19 and
// negative ones negate the entry.
constexpr std::array<std::int16_t, 20> doom_yaw{0,    300,   739,   1251,  1819,  2431, 3081,
                                                3765, 4479,  5220,  5986,  6775,  7587, 8419,
                                                9270, 10140, 11028, 11932, 12852, 13788};
constexpr std::array<std::int16_t, 20> dark_yaw{0,    75,   185,  313,  455,  608,  770,
                                                941,  1120, 1305, 1497, 1694, 1897, 2105,
                                                2318, 2535, 2757, 2983, 3213, 3447};
// The last entry leaves little room in 16 bits: 24560 * 2 is already past 32767, so scaling has to
// divide before it multiplies.
constexpr std::array<std::int16_t, 20> build_yaw{0,     534,   1316,  2229,  3240,  4330,  5488,
                                                 6706,  7977,  9297,  10662, 12069, 13514, 14996,
                                                 16512, 18062, 19643, 21253, 22893, 24560};

// Four states times two button levels give the eight rows. Pressed and released each last exactly
// one call, whatever the button does; only idle and held look at it.
TEST(StepEdge, EveryTransition) {
    struct Case {
        EdgeState from;
        bool pressed;
        EdgeState to;
    };
    const Case cases[] = {
        {EdgeState::idle, true, EdgeState::pressed},
        {EdgeState::idle, false, EdgeState::idle},
        {EdgeState::pressed, true, EdgeState::held},
        {EdgeState::pressed, false, EdgeState::held},
        {EdgeState::held, false, EdgeState::released},
        {EdgeState::held, true, EdgeState::held},
        {EdgeState::released, true, EdgeState::idle},
        {EdgeState::released, false, EdgeState::idle},
    };
    for (const Case& c : cases) {
        EdgeState state = c.from;
        // The state is advanced in place, hence the local copy of the const row's start state.
        device::step_edge(state, c.pressed);
        EXPECT_EQ(state, c.to) << "from " << int(c.from) << " pressed " << c.pressed;
    }
}

TEST(StepEdge, ShortPressAndPressDuringRelease) {
    // A release during Pressed shows one call later as Released; a press
    // during Released shows one call later as Pressed.
    EdgeState state = EdgeState::idle;
    std::vector<EdgeState> seen;
    // The fourth call's press only ends the released state. It becomes visible because the button
    // is still down on the fifth call; let go by then, it would be lost.
    for (const bool pressed : {true, false, false, true, true, true}) {
        device::step_edge(state, pressed);
        seen.push_back(state);
    }
    EXPECT_EQ(seen,
              (std::vector<EdgeState>{EdgeState::pressed, EdgeState::held, EdgeState::released,
                                      EdgeState::idle, EdgeState::pressed, EdgeState::held}));
}

// Zones and threshold are in units of 64 raw counts, so a dead zone of 10 ends at a raw 640. The
// remembered input and delta keep their initial values, which makes the first reading count as a
// move from 0.
AxisShaper forward_defaults() {
    AxisShaper shaper;
    shaper.dead_zone = 10;
    shaper.full_zone = 65;
    shaper.fast_threshold = 22;
    shaper.no_speed = 0;
    shaper.medium_speed = 25;
    shaper.fast_speed = 50;
    return shaper;
}

TEST(ShapeAxis, SequencesFromAFreshShaper) {
    struct Call {
        std::int16_t a;
        bool fast;
    };
    struct Case {
        const char* name;
        AxisShaper shaper;
        std::vector<Call> calls;
        std::vector<std::int16_t> expected;
    };
    AxisShaper full_zone_zero = forward_defaults();
    full_zone_zero.full_zone = 0;
    // With the default of 0 a negated result would look the same as a plain one.
    AxisShaper no_speed_three = forward_defaults();
    no_speed_three.no_speed = 3;
    AxisShaper big_speed = forward_defaults();
    big_speed.medium_speed = 1000;
    // The same first reading of -3200 gives the flick speed 25 under the default threshold of 22,
    // but 19 here.
    AxisShaper high_threshold = forward_defaults();
    high_threshold.fast_threshold = 30;

    // A flick needs the average of this delta and the previous one to be above the threshold. From
    // a fresh shaper -3200 is a delta of -50, averaging 25 in size, which passes 22. Flicks return
    // the speed itself; only the proportional band multiplies.
    const Case cases[] = {
        // The jump to -3200 is a flick for two calls (the average remembers
        // it), then the proportional band gives 50 * 25 / 65.
        {"steady -3200",
         forward_defaults(),
         {{-3200, false}, {-3200, false}, {-3200, false}},
         {25, 25, 19}},
        // The call after a flick toward the positive side has delta 0, so
        // its flick is not negated.
        {"steady +3200",
         forward_defaults(),
         {{3200, false}, {3200, false}, {3200, false}},
         {-25, 25, -19}},
        {"first call at -4096 flicks", forward_defaults(), {{-4096, false}}, {25}},
        {"first call at -4096 flicks fast", forward_defaults(), {{-4096, true}}, {50}},
        {"flick toward positive is negative", forward_defaults(), {{4096, true}}, {-50}},
        // Moving back by 10 64ths after a flick of -60: the average is still a
        // flick, and its sign comes from this call's positive delta.
        {"flick sign follows this call's delta",
         forward_defaults(),
         {{-3840, false}, {-3200, false}},
         {25, -25}},
        // delta -20, average 10: zone rules; m = 20 -> 20 * 25 / 65 = 7.
        {"slow move uses the zones", forward_defaults(), {{-1280, false}}, {7}},
        {"dead zone", forward_defaults(), {{-600, false}, {-600, false}}, {0, 0}},
        {"full zone",
         forward_defaults(),
         {{-4160, false}, {-4160, false}, {-4160, true}},
         {25, 25, 50}},
        {"full zone 0: everything past the dead zone is full",
         full_zone_zero,
         {{-640, false}, {-640, false}, {-640, false}, {-100, false}},
         {25, 25, 25, 0}},
        {"no speed is negated for a positive reading",
         no_speed_three,
         {{-576, false}, {576, false}},
         {3, -3}},
        // m = 50: 50 * 1000 = 50000 wraps to -15536 before / 65.
        {"product cut to 16 bits",
         big_speed,
         {{-3200, false}, {-3200, false}, {-3200, false}},
         {1000, 1000, -239}},
        // delta 25 is not above 30: shaped by the zone rules.
        {"threshold 30 leaves a change of 25 to the zones", high_threshold, {{-3200, false}}, {19}},
    };
    for (const Case& c : cases) {
        // Shaping updates the remembered input and delta, so each case works on its own copy and
        // keeps it through all its calls.
        AxisShaper shaper = c.shaper;
        std::vector<std::int16_t> got;
        for (const Call& call : c.calls)
            got.push_back(device::shape_axis(shaper, call.a, call.fast));
        EXPECT_EQ(got, c.expected) << c.name;
    }
}

TEST(ShapeAxis, RemembersInputAndDelta) {
    AxisShaper shaper = forward_defaults();
    device::shape_axis(shaper, -3200, false);
    EXPECT_EQ(shaper.previous_input, -3200);
    EXPECT_EQ(shaper.previous_delta, -50);
    // Rounding down, as an arithmetic shift does, would give -1 here instead of 0.
    device::shape_axis(shaper, -3263, false);
    EXPECT_EQ(shaper.previous_delta, 0);  // -63 / 64 truncates toward zero
}

TEST(ShapeAxisFixed, Table) {
    struct Case {
        std::int16_t a, dead, full;
        std::int32_t run, expected;
    };
    // The division comes first: multiplying first would give 0x10000 * 25 / 65 = 25206, not 25200.
    // For the same reason a full reading must return 0x10000 directly, since 1008 * 65 is only
    // 65520. The -32768 row has no positive 16-bit counterpart, so its size cannot be taken by
    // negating it in 16 bits.
    const Case cases[] = {
        {-1600, 10, 65, 0, 25200},  // (0x10000 / 65) * 25 = 1008 * 25
        {1600, 10, 65, 0, -25200},         {-1600, 10, 65, 0x10000, 15750},  // 25200 / 8 * 5
        {-4160, 10, 65, 0, 0x10000},       {-4160, 10, 65, 0x10000, 0xA000},
        {4160, 10, 65, 0x10000, -0xA000},  {-32768, 10, 65, 0, 0x10000},
        {-639, 10, 65, 0x10000, 0},         // m = 9 is inside the dead zone
        {-640, 10, 0, 0, 0x10000},          // full zone 0 never divides
        {-4160, 10, 65, 0x10001, 0x10000},  // only exactly 1.0 scales
    };
    for (const Case& c : cases) {
        EXPECT_EQ(device::shape_axis_fixed(c.a, c.dead, c.full, c.run), c.expected)
            << c.a << " " << c.dead << " " << c.full << " " << c.run;
    }
}

TEST(TurnFromTable, Table) {
    // The scaling flag is on, yet the expected values are the plain entries: this function does
    // not scale.
    const TurnTable table{dark_yaw, 1};
    struct Case {
        std::int16_t a, expected;
    };
    const Case cases[] = {{0, 0},     {3, 313},     {-3, -313},    {19, 3447},
                          {25, 3447}, {-25, -3447}, {32767, 3447}, {-32768, -3447}};
    for (const Case& c : cases) EXPECT_EQ(device::turn_from_table(table, c.a), c.expected) << c.a;
}

TEST(ScaleTurnByThrottle, Eighths) {
    struct Case {
        std::int16_t scale_yaw, a, z, expected;
    };
    // The rows agree with c = (z + 8192) / 2048 + 1, running from 1 to 8. Below 8 the entry is
    // divided first, so z = 0 gives 300 / 8 * 5 = 37 * 5 = 185. At 8 the entry must bypass the
    // division, because 37 * 8 would be 296.
    const Case cases[] = {
        {1, 1, 6144, 300},                             // c = 8: unchanged
        {1, 1, 8191, 300},      {1, 1, 8064, 300},     // the constant throttle of one handler
        {1, 1, 6143, 259},                             // c = 7: 300 / 8 * 7 = 37 * 7
        {1, 1, 0, 185},                                // c = 5
        {1, 1, -8192, 37},                             // one eighth
        {1, -1, -8192, -37},    {1, 25, -8192, 1723},  // entry 19: 13788 / 8
        {1, -25, 8191, -13788}, {0, 1, -8192, 300},    // scaling off
    };
    for (const Case& c : cases) {
        const TurnTable table{doom_yaw, c.scale_yaw};
        EXPECT_EQ(device::scale_turn_by_throttle(table, c.a, c.z), c.expected)
            << "sy " << c.scale_yaw << " a " << c.a << " z " << c.z;
    }
}

TEST(ScaleTurnBySpeed, Eighths) {
    struct Case {
        std::int16_t scale_yaw, a, speed, expected;
    };
    // Here the speed is itself the number of eighths. Speed 4 gives 1332 * 4 = 5328, where
    // multiplying first would give 5331, and speed 8 returns the whole entry rather than 1332 * 8
    // = 10656.
    const Case cases[] = {
        {1, 10, 1, 1332},  // 10662 / 8
        {1, -10, 1, -1332}, {1, 10, 4, 5328}, {1, 10, 8, 10662},
        {0, 10, 1, 10662},  {1, 30, 2, 6140},  // entry 19: 24560 / 8 * 2
    };
    for (const Case& c : cases) {
        const TurnTable table{build_yaw, c.scale_yaw};
        EXPECT_EQ(device::scale_turn_by_speed(table, c.a, c.speed), c.expected)
            << "sy " << c.scale_yaw << " a " << c.a << " ss " << c.speed;
    }
}

}  // namespace
