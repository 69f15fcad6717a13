// vsrun's control handler with a scripted device and clock: buttons by game,
// movement into both blocks, the debug ring, and the debug table's format.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "device/block_bytes.h"
#include "vsrun/run_handler.h"

namespace {

using device::DeviceReading;
using vsrun::RunKey;

// Each direction is one bit of the button word, so a diagonal such as west with north arrives as
// two bits at once.
constexpr std::int16_t hat_west = 0x20, hat_east = 0x40, hat_north = 0x80, hat_south = 0x100;

// Returns the same reading until a test replaces it, so repeated polls look like a stick or button
// that is held.
class ScriptedReader final : public device::DeviceReader {
  public:
    DeviceReading next{};
    DeviceReading read() override { return next; }
};

// Counts its calls: call n is stamped n.
class CountingClock final : public vsrun::Clock {
  public:
    // Zero here after a run of polls proves that the handler did not ask for the time.
    std::int32_t calls = 0;
    std::int32_t elapsed_ms() override { return ++calls; }
};

// Both blocks zeroed and the state reset, as vsrun does before the game.
struct Rig {
    // The handler is built from the settings, reader and clock, so they must be declared before
    // it. Tests also change settings after construction and expect the next poll to follow them.
    vsrun::RunSettings settings = vsrun::default_run_settings();
    ScriptedReader reader;
    CountingClock clock;
    vsrun::RunControlHandler handler{settings, reader, clock};
    std::array<std::uint8_t, 12> doom{};
    std::array<std::uint8_t, 12> heretic{};

    // The game is chosen before the two resets, so the handler starts from a clean state with its
    // final game number.
    explicit Rig(std::int16_t game) {
        settings[RunKey::game] = game;
        handler.reset_shaping();
        handler.reset_buttons();
    }
    // One poll stands for one interrupt from the game: it takes a single reading and fills both
    // blocks, which keep their contents between calls.
    void poll(const DeviceReading& r) {
        reader.next = r;
        handler.poll({doom, heretic});
    }
    void poll_buttons(std::int16_t bits) {
        DeviceReading r;
        r.buttons = bits;
        poll(r);
    }
    // Turns and Heretic's button word are two bytes wide; the tests read the one-byte moves
    // directly, with a cast to a signed byte.
    static std::int16_t s16(std::span<const std::uint8_t> b, std::size_t at) {
        return device::block::load16(b, at);
    }
};

// Byte 11 carries 0x04 for a weapon change and the weapon number less one from bit 3 up. Hat north
// defaults to weapon 5, so the byte is 0x04 | 4 << 3 = 0x24. With west and north together, west
// decides.
TEST(RunHandler, DoomHatWeaponsAndButtons) {
    struct Case {
        std::int16_t bits;
        std::uint8_t byte11;
    };
    const Case cases[] = {
        {hat_north, 0x24},
        {hat_east, 0x2C},
        {hat_south, 0x1C},
        {hat_west, 0x14},
        {hat_west | hat_north, 0x14},
        {0x04 | 0x01, 0x03},
    };
    for (const std::int16_t game : {1, 2}) {
        for (const Case& c : cases) {
            Rig rig(game);
            rig.poll_buttons(c.bits);
            EXPECT_EQ(rig.doom[11], c.byte11) << "game " << game << " bits " << c.bits;
            EXPECT_EQ(rig.heretic[10] | rig.heretic[11] | rig.heretic[8], 0);
        }
    }
    // A setting changed after construction counts at the next poll: weapon 7 gives 0x04 | 6 << 3 =
    // 0x34.
    Rig rig(2);
    rig.settings[RunKey::hat_north] = 7;
    rig.poll_buttons(hat_north);
    EXPECT_EQ(rig.doom[11], 0x04 | 6 << 3);
}

TEST(RunHandler, DoomHalfTurnOncePerPressInTheDoomBlockOnly) {
    Rig rig(1);
    // Held, then Released and Idle for a call each, before the next press.
    const std::int16_t presses[] = {0x10, 0x10, 0, 0, 0x10};
    // With the throttle at its top, one spinner count gives the plain table value of 300. The half
    // turn replaces it only on the call where the button goes down, so holding the button does not
    // spin the player.
    const std::int16_t doom_turns[] = {-32768, 300, 300, 300, -32768};
    for (std::size_t i = 0; i < std::size(presses); ++i) {
        DeviceReading r;
        r.buttons = presses[i];
        r.yaw = 1;
        r.z = 8191;
        rig.poll(r);
        EXPECT_EQ(Rig::s16(rig.doom, 6), doom_turns[i]) << "call " << i;
        EXPECT_EQ(Rig::s16(rig.heretic, 4), 300) << "call " << i;
    }
}

// Stick values are in 64ths of a count: -4160 is 65 counts, the full scale, and 3200 is 50.
TEST(RunHandler, MovementGoesIntoBothBlocksWhateverTheGame) {
    for (const std::int16_t game : {1, 3}) {
        Rig rig(game);
        DeviceReading r;
        r.pitch = -4160;  // full forward
        r.roll = 3200;    // 50 * 24 / 65 = 18 to the negative side
        r.yaw = -2;
        r.z = -8192;  // one eighth of 739
        // The reading is held for three calls so that the jump from rest has passed; while it
        // counts as a flick, the side move would be the full 24 instead of 18.
        for (int i = 0; i < 3; ++i) rig.poll(r);
        EXPECT_EQ(static_cast<std::int8_t>(rig.doom[4]), 25) << game;
        EXPECT_EQ(static_cast<std::int8_t>(rig.doom[5]), -18) << game;
        EXPECT_EQ(Rig::s16(rig.doom, 6), -92) << game;
        EXPECT_EQ(static_cast<std::int8_t>(rig.heretic[2]), 25) << game;
        EXPECT_EQ(static_cast<std::int8_t>(rig.heretic[3]), -18) << game;
        EXPECT_EQ(Rig::s16(rig.heretic, 4), -92) << game;
        // The fast button swaps the maxima 25 and 24 for 50 and 40, so the side move becomes 50 *
        // 40 / 65 = 30, rounded down.
        r.buttons = 0x02;  // fast
        rig.poll(r);
        EXPECT_EQ(static_cast<std::int8_t>(rig.doom[4]), 50) << game;
        EXPECT_EQ(static_cast<std::int8_t>(rig.heretic[3]), -30) << game;
    }
}

// Look pitch moves by 10 a call while the hat is held and stops at -110 and 90, so the range is
// not symmetric about 0.
TEST(RunHandler, HereticLookPitchWalksBetweenItsLimits) {
    Rig rig(3);
    std::vector<int> pitch;
    for (int i = 0; i < 12; ++i) {
        rig.poll_buttons(hat_north);
        pitch.push_back(static_cast<std::int8_t>(rig.heretic[8]));
    }
    EXPECT_EQ(pitch,
              (std::vector<int>{-10, -20, -30, -40, -50, -60, -70, -80, -90, -100, -110, -110}));
    // Only the list is cleared. The same rig goes on from -110, so call i gives -100 + 10 * i
    // until 90 is reached at i = 19.
    pitch.clear();
    for (int i = 0; i < 21; ++i) {
        rig.poll_buttons(hat_south);
        pitch.push_back(static_cast<std::int8_t>(rig.heretic[8]));
    }
    EXPECT_EQ(pitch[0], -100);
    EXPECT_EQ(pitch[18], 80);
    EXPECT_EQ(pitch[19], 90);
    EXPECT_EQ(pitch[20], 90);
    // Letting go of the hat leaves the pitch where it is; it does not return to the middle.
    rig.poll_buttons(0);
    EXPECT_EQ(static_cast<std::int8_t>(rig.heretic[8]), 90);
    EXPECT_EQ(rig.doom[11], 0);  // the doom buttons are not touched
}

// Sideways hat presses act in two stages: the first call sets the flag alone, and from the second
// call on the flag is gone and the look rises by 10 a call.
TEST(RunHandler, HereticHatPressFlagsThenLookRises) {
    for (const auto& [bit, flag] : {std::pair{hat_west, 0x0020}, std::pair{hat_east, 0x0040}}) {
        Rig rig(3);
        std::vector<int> flags, pitch;
        for (int i = 0; i < 3; ++i) {
            rig.poll_buttons(bit);
            flags.push_back(Rig::s16(rig.heretic, 10));
            pitch.push_back(static_cast<std::int8_t>(rig.heretic[8]));
        }
        EXPECT_EQ(flags, (std::vector<int>{flag, 0, 0}));
        EXPECT_EQ(pitch, (std::vector<int>{0, 10, 20}));
    }
    // Three buttons give three flags in one word. Bit 0x10, the half turn in DOOM, has a flag here
    // and leaves the turn at 0.
    Rig rig(3);
    rig.poll_buttons(0x04 | 0x01 | 0x10);
    EXPECT_EQ(Rig::s16(rig.heretic, 10), 0x0083);
    EXPECT_EQ(Rig::s16(rig.heretic, 4), 0);  // no half turn in Heretic
}

// The second reading is 50 counts, normally 50 * 24 / 65 = 18. A change of 25 exceeds a limit of
// 22, so the move jumps to the full 24, but it stays under a limit of 30.
TEST(RunHandler, RollfastDecidesWhetherAMoveIsAFlick) {
    // Two steps of -25 counts (in 64ths): a smoothed change of 25.
    for (const auto& [rollfast, side] : {std::pair{22, 24}, std::pair{30, 18}}) {
        Rig rig(2);
        rig.settings[RunKey::roll_fast] = static_cast<std::int16_t>(rollfast);
        DeviceReading r;
        r.roll = -1600;
        rig.poll(r);
        r.roll = -3200;
        rig.poll(r);
        EXPECT_EQ(static_cast<std::int8_t>(rig.doom[5]), side) << "Rollfast " << rollfast;
        EXPECT_EQ(rig.doom[4], 0);
    }
}

// A reading is recorded from 20 counts up in either direction, and the clock is asked only when a
// record is made.
TEST(RunHandler, DebugRingRecordsLargeSpinnerReadingsAndWraps) {
    Rig rig(2);
    rig.settings[RunKey::debug] = 1;
    DeviceReading r;
    for (const std::int16_t yaw : {19, -19, 0, 5}) {
        r.yaw = yaw;
        rig.poll(r);
    }
    EXPECT_EQ(rig.clock.calls, 0);
    EXPECT_EQ(rig.handler.ring().index, 0);

    r.yaw = 25;
    for (int call = 1; call <= 80; ++call) rig.poll(r);
    const vsrun::DebugRing& ring = rig.handler.ring();
    // The index is the next record to write: 80 records in a ring of 72 leave it at 80 - 72 = 8.
    EXPECT_EQ(ring.index, 8);
    for (std::size_t i = 0; i < vsrun::debug_ring_entries; ++i) {
        // Records 0 to 7 were written a second time by calls 73 to 80.
        const std::int32_t call =
            i < 8 ? static_cast<std::int32_t>(i) + 73 : static_cast<std::int32_t>(i) + 1;
        EXPECT_EQ(ring.records[i].time_ms, call) << "record " << i;
        EXPECT_EQ(ring.records[i].yaw, 25);
        // The eighth is taken first and rounded down: 13788 / 8 = 1723, and 1723 * 5 = 8615.
        // Multiplying first would give 8617.
        EXPECT_EQ(ring.records[i].turn, 8615);  // 13788 at throttle 0: five eighths
    }

    // The smallest count that is recorded, in the other direction; it lands in record 8, where the
    // index stood.
    r.yaw = -20;
    r.buttons = 0x10;  // the record holds the half turn
    rig.poll(r);
    EXPECT_EQ(ring.records[8].yaw, -20);
    EXPECT_EQ(ring.records[8].turn, -32768);
}

// A spinner count of 300 is far above the recording limit, so only the debug setting, 0 by
// default, holds the records back.
TEST(RunHandler, NoRecordsWithoutDebug) {
    Rig rig(2);
    DeviceReading r;
    r.yaw = 300;
    for (int i = 0; i < 5; ++i) rig.poll(r);
    EXPECT_EQ(rig.clock.calls, 0);
    EXPECT_EQ(rig.handler.ring().index, 0);
}

// Widths are minimums: a time of seven digits pushes its row out instead of being cut. Three
// records make a row, each ending in a comma and a space, even before the line end.
TEST(DebugTable, ExactFormat) {
    vsrun::DebugRing ring;
    ring.records[0] = {1234567, 25, 13788};
    ring.records[1] = {-5, -300, -32768};
    ring.records[71] = {7, 20, 1};
    const std::string table = vsrun::format_debug_table(ring);
    std::string expected = "Debug results:\n";
    expected += " 0@1234567=     25& 13788,  1@    -5=   -300&-32768,  2@     0=      0&     0, \n";
    // Rows 1 to 22 hold only zero records; the first and last rows are written out because records
    // 0, 1 and 71 are set.
    for (int k = 1; k < 23; ++k) {
        char line[128];
        std::snprintf(line, sizeof line,
                      "%2d@     0=      0&     0, %2d@     0=      0&     0, "
                      "%2d@     0=      0&     0, \n",
                      3 * k, 3 * k + 1, 3 * k + 2);
        expected += line;
    }
    expected += "69@     0=      0&     0, 70@     0=      0&     0, 71@     7=     20&     1, \n";
    EXPECT_EQ(table, expected);
}

}  // namespace
