// DOOM-engine handler: doom, doom2 (DoomControlBlock), heretic, hexen
// (HereticControlBlock), with either device.
#include <gtest/gtest.h>

#include "handler_rig.h"

namespace handler_test {
namespace {

// Checks the DOOM-engine handler against its two block layouts and both devices. Doom packs
// attack, use and weapon change into byte 11, while Heretic and Hexen use a 16-bit flag word at 10
// and a look pitch at 8. Movement is set afresh by each poll, but the look pitch accumulates and
// some buttons act only when newly pressed, so several tests send a sequence to one rig and depend
// on its order.
constexpr std::int16_t hat_west = 0x20, hat_east = 0x40, hat_north = 0x80, hat_south = 0x100;

TEST(DoomHandler, StrikerButtonsAndHatWeapons) {
    struct Case {
        std::int16_t bits;
        std::uint8_t byte11;
    };
    // Byte 11 holds attack in 0x01, use in 0x02, weapon change in 0x04 and the slot from bit 3 up.
    // The slot is the setting less one: HatN 5 gives 4 << 3 | 0x04 = 0x24. Weapon and buttons
    // combine, so south with attack and use gives 0x1C | 0x03 = 0x1F.
    const Case cases[] = {
        {hat_north, 0x24},  // HatN 5: slot 4
        {hat_east, 0x2C},
        {hat_south, 0x1C},
        {hat_west, 0x14},
        {hat_west | hat_north, 0x14},  // west wins
        {hat_north | hat_east, 0x24},
        {0x04, 0x01},  // attack
        {0x01, 0x02},  // use
        {0x04 | 0x01 | hat_south, 0x1F},
        {0x02 | 0x08, 0x00},  // run and an unused bit give no button
    };
    for (const GameType type : {GameType::doom, GameType::doom2}) {
        for (const Case& c : cases) {
            Rig rig(type, DeviceKind::striker);
            rig.poll(buttons(c.bits));
            EXPECT_EQ(rig.block[11], c.byte11) << "bits " << c.bits;
            EXPECT_EQ(rig.block[8] | rig.block[9] | rig.block[10], 0);
        }
    }
}

TEST(DoomHandler, StrikerTurnAroundOncePerPress) {
    Rig rig(GameType::doom, DeviceKind::striker);
    // Spinner 1 at full throttle turns 300; the press call turns 0x8000.
    const std::int16_t presses[] = {0x10, 0x10, 0x10, 0, 0x10, 0x10, 0x10};
    // A held button turns around once, and the other calls show the plain spinner turn. After the
    // release at call 3 the next turn-around comes on call 5, the second call with the button down
    // again.
    const std::uint16_t turns[] = {0x8000, 300, 300, 300, 300, 0x8000, 300};
    for (std::size_t i = 0; i < std::size(presses); ++i) {
        DeviceReading r = buttons(presses[i]);
        r.yaw = 1;
        r.z = 8191;
        rig.poll(r);
        EXPECT_EQ(rig.u16(6), turns[i]) << "call " << i;
    }
}

TEST(DoomHandler, StrikerTurnAroundOnlyInDoom) {
    Rig rig(GameType::heretic, DeviceKind::striker);
    rig.poll(buttons(0x10));
    // In Heretic the same button leaves the turn at 0 and sets a flag instead.
    EXPECT_EQ(rig.u16(4), 0);
    EXPECT_EQ(rig.u16(10), 0x0080);
}

TEST(DoomHandler, StrikerMovementInBothBlocks) {
    struct Layout {
        GameType type;
        std::size_t forward, side, turn;
    };
    // The same reading must give the same numbers in both layouts; only the offsets move, by two
    // bytes.
    for (const Layout l : {Layout{GameType::doom2, 4, 5, 6}, Layout{GameType::hexen, 2, 3, 4}}) {
        Rig rig(l.type, DeviceKind::striker);
        DeviceReading r;
        r.pitch = -4160;  // full forward
        r.roll = 3200;    // 50 * 24 / 65 = 18, to the negative side
        r.yaw = -2;
        r.z = -8192;  // one eighth: 739 / 8 = 92
        // Repeated polls would show a handler that adds to the old movement instead of replacing
        // it.
        for (int i = 0; i < 3; ++i) rig.poll(r);
        EXPECT_EQ(rig.s8(l.forward), 25);
        EXPECT_EQ(rig.s8(l.side), -18);
        EXPECT_EQ(rig.s16(l.turn), -92);
        r.buttons = 0x02;  // fast
        rig.poll(r);
        EXPECT_EQ(rig.s8(l.forward), 50);
        EXPECT_EQ(rig.s8(l.side), -30);  // 50 * 40 / 65
    }
}

TEST(DoomHandler, SettingsAreReadAtEachCall) {
    Rig rig(GameType::doom, DeviceKind::striker);
    // Both settings change after the handler was made and reset, so the results show that poll
    // reads them itself. The hat slot becomes 7 - 1 = 6, and with yaw_scale 0 the low throttle no
    // longer cuts the turn of 739 to 92.
    rig.settings.hat_north = 7;
    rig.settings.yaw_scale = 0;
    DeviceReading r = buttons(hat_north);
    r.yaw = 2;
    r.z = -8192;
    rig.poll(r);
    EXPECT_EQ(rig.block[11], 0x04 | 6 << 3);
    EXPECT_EQ(rig.s16(6), 739);
}

TEST(DoomHandler, GyroxButtonsAndMovement) {
    struct Case {
        std::int16_t bits;
        std::uint8_t byte11;
    };
    // Bits 0x04 to 0x80 choose slots 1 to 6 in the cases here, so 0x84 asks for slots 1 and 6 and
    // gets 6: 6 << 3 | 0x04 = 0x34.
    const Case cases[] = {
        {0x05, 0x0D},  // attack, change weapon, slot 1
        {0x03, 0x03},  // attack and use, no weapon change
        {0x84, 0x34},  // the highest weapon bit wins: slot 6
        {0x10, 0x1C},  // slot 3
        {0x100, 0x00},
    };
    for (const Case& c : cases) {
        Rig rig(GameType::doom, DeviceKind::gyrox);
        rig.poll(buttons(c.bits));
        EXPECT_EQ(rig.block[11], c.byte11) << "bits " << c.bits;
    }

    Rig rig(GameType::doom, DeviceKind::gyrox);
    DeviceReading r;
    r.y = -3200;
    r.x = 3200;
    r.yaw = 700;
    rig.poll(r);
    EXPECT_EQ(rig.s8(4), 50);
    EXPECT_EQ(rig.s8(5), 50);
    EXPECT_EQ(rig.s16(6), 100);
    // The divisors are 64 for y and x and 7 for yaw. 3263 / 64 is 50.98 and becomes -50, -127 / 64
    // becomes -1 and -706 / 7 becomes -100; rounding down would give -51, -2 and -101.
    r.y = 3263;  // truncation toward zero
    r.x = -127;
    r.yaw = -706;
    rig.poll(r);
    EXPECT_EQ(rig.s8(4), -50);
    EXPECT_EQ(rig.s8(5), -1);
    EXPECT_EQ(rig.s16(6), -100);
}

TEST(HereticHandler, StrikerLookPitchWalksAndStops) {
    Rig rig(GameType::heretic, DeviceKind::striker);
    std::vector<int> pitch;
    for (int i = 0; i < 12; ++i) {
        rig.poll(buttons(hat_north));
        pitch.push_back(rig.s8(8));
    }
    // Each poll with the hat held moves the pitch by 10, and it stops at -110 one way and 90 the
    // other. From -110, nineteen steps south reach 80.
    EXPECT_EQ(pitch,
              (std::vector<int>{-10, -20, -30, -40, -50, -60, -70, -80, -90, -100, -110, -110}));
    for (int i = 0; i < 19; ++i) rig.poll(buttons(hat_south));
    EXPECT_EQ(rig.s8(8), 80);
    rig.poll(buttons(hat_south));
    EXPECT_EQ(rig.s8(8), 90);
    rig.poll(buttons(hat_south));
    EXPECT_EQ(rig.s8(8), 90);
    rig.poll(buttons(0));  // released: kept
    EXPECT_EQ(rig.s8(8), 90);
}

TEST(HereticHandler, StrikerHatSidePressThenLookRises) {
    for (const auto& [bit, flag] : {std::pair{hat_west, 0x0020}, std::pair{hat_east, 0x0040}}) {
        Rig rig(GameType::hexen, DeviceKind::striker);
        std::vector<int> flags, pitch;
        for (int i = 0; i < 3; ++i) {
            rig.poll(buttons(bit));
            flags.push_back(rig.u16(10));
            pitch.push_back(rig.s8(8));
        }
        // The press call raises the flag once and leaves the pitch alone. From the second held
        // call on, the flag is gone and the pitch climbs by 10 a call.
        EXPECT_EQ(flags, (std::vector<int>{flag, 0, 0}));
        EXPECT_EQ(pitch, (std::vector<int>{0, 10, 20}));
    }
}

TEST(HereticHandler, StrikerFlags) {
    Rig rig(GameType::heretic, DeviceKind::striker);
    rig.poll(buttons(0x04 | 0x01 | 0x10));
    EXPECT_EQ(rig.u16(10), 0x0083);
    rig.poll(buttons(0x04 | 0x01 | 0x10));
    // Attack and use stay set while held, but 0x0080 appears only on the call of the press.
    EXPECT_EQ(rig.u16(10), 0x0003);
    EXPECT_EQ(rig.block[6] | rig.block[7] | rig.block[9], 0);
}

TEST(HereticHandler, GyroxFlagsAndEdges) {
    struct Call {
        std::int16_t bits;
        std::uint16_t flags;
    };
    const Call calls[] = {
        {0x07, 0x0007}, {0x10, 0x0100}, {0x20, 0x0200}, {0x08, 0x0010},        {0x08, 0x0000},
        {0x40, 0x0040}, {0x40, 0x0000}, {0x80, 0x0080}, {0x80 | 0x40, 0x0000},
    };
    // One rig serves all the calls, so each result depends on the buttons of earlier ones.
    // Reordering the table would change which calls count as new presses.
    Rig rig(GameType::heretic, DeviceKind::gyrox);
    for (const Call& c : calls) {
        rig.poll(buttons(c.bits));
        EXPECT_EQ(rig.u16(10), c.flags) << "bits " << c.bits;
        EXPECT_EQ(rig.block[8], 0);  // the Gyrox 2 never moves the look pitch
    }
}

}  // namespace
}  // namespace handler_test
