// Dark Forces handler: fixed-point values (0x10000 = 1.0) in a 308-byte block.
#include <gtest/gtest.h>

#include <cstring>

#include "handler_rig.h"

namespace handler_test {
namespace {

// Polls the Dark Forces handler with scripted readings and checks the block by byte offset. Each
// table case builds its own Rig, so prefill and reset have run and nothing carries over from the
// case before. Within one rig the polls share state: the 16-bit turn value and the value at 240
// build on what the block already holds, while the button values and the Gyrox movement are set
// anew by each poll.
constexpr std::int32_t one = 0x10000;
constexpr std::size_t accumulator = 64, forward = 236, halved = 240, side = 244, look = 248,
                      run = 256;

TEST(DarkHandler, PrefillAndDeviceName) {
    for (const DeviceKind kind : {DeviceKind::striker, DeviceKind::gyrox}) {
        Rig rig(GameType::dark, kind);
        launcher::set_dark_device_name_address(rig.block, 0x12345);
        // The whole block is compared, so a prefill that touches one byte too many fails. The
        // address 0x12345 lands low byte first at 12 to 14, and byte 15 stays 0.
        std::vector<std::uint8_t> expected(308, 0);
        expected[0] = 2;
        expected[38] = 1;   // 0x10000 at 36
        expected[218] = 1;  // 0x10000 at 216
        expected[12] = 0x45, expected[13] = 0x23, expected[14] = 0x01;
        EXPECT_EQ(rig.block, expected);
    }
    EXPECT_STREQ(launcher::dark_device_name(DeviceKind::gyrox), "Corvana Gyrox 2");
    EXPECT_STREQ(launcher::dark_device_name(DeviceKind::striker), "Corvana Vorlan Striker");
}

TEST(DarkHandler, StrikerForwardAndSide) {
    struct Case {
        std::int16_t pitch, roll, z, bits;
        std::int32_t forward, side;
    };
    // Both axes come out with their sign turned, and a pitch of -32768 gives no more than -4160
    // does. Running yields five eighths of the walking value: 25200 becomes 15750 and 0x10000
    // becomes 0xA000. Any z above 0 in these cases counts as running, even 1, while -8192 does
    // not.
    const Case cases[] = {
        {-4160, 0, 0, 0, one, 0},
        {-32768, 0, -8192, 0, one, 0},
        {-4160, 0, 1, 0, 0xA000, 0},     // throttle forward: run
        {-4160, 0, 0, 0x02, 0xA000, 0},  // run button
        {-1600, 1600, 0, 0, 25200, -25200},
        {-1600, -4160, 0, 0x02, 15750, 0xA000},
        {600, -600, 0, 0, 0, 0},  // inside the dead zone
    };
    for (const Case& c : cases) {
        Rig rig(GameType::dark, DeviceKind::striker);
        DeviceReading r = buttons(c.bits);
        r.pitch = c.pitch, r.roll = c.roll, r.z = c.z;
        rig.poll(r);
        EXPECT_EQ(rig.s32(forward), c.forward) << c.pitch << " z " << c.z << " bits " << c.bits;
        EXPECT_EQ(rig.s32(side), c.side) << c.roll;
    }
}

TEST(DarkHandler, StrikerTurnAccumulatorFallsByTableEntry) {
    Rig rig(GameType::dark, DeviceKind::striker);
    DeviceReading r;
    r.yaw = 3;
    std::vector<int> seen;
    for (int i = 0; i < 3; ++i) {
        rig.poll(r);
        seen.push_back(rig.s16(accumulator));
    }
    EXPECT_EQ(seen, (std::vector<int>{-313, -626, -939}));
    r.yaw = -25;  // entry 19, the other way
    rig.poll(r);
    // The table entry is added to the running total instead of replacing it, so the result is
    // 2508.
    EXPECT_EQ(rig.s16(accumulator), -939 + 3447);
}

TEST(DarkHandler, ButtonValuesPerDevice) {
    struct Case {
        DeviceKind kind;
        std::int16_t bits;
        std::vector<std::pair<std::size_t, std::int32_t>> set;  // every other value is 0
    };
    // One hat direction counts per poll, in the order west, north, east, south. With 0x80 | 0x40,
    // north moves the look value and the east value at 276 stays 0.
    const Case cases[] = {
        {DeviceKind::striker, 0x04, {{264, one}}},
        {DeviceKind::striker, 0x02, {{run, one}}},
        {DeviceKind::striker, 0x10, {{280, one}}},
        {DeviceKind::striker, 0x01, {{288, one}}},
        {DeviceKind::striker, 0x20 | 0x80, {{272, one}}},  // hat west first
        {DeviceKind::striker, 0x80 | 0x40, {{look, -one}}},
        {DeviceKind::striker, 0x40 | 0x100, {{276, one}}},
        {DeviceKind::striker, 0x100, {{look, one}}},
        {DeviceKind::gyrox, 0x01, {{264, one}}},
        {DeviceKind::gyrox, 0x02, {{288, one}}},
        {DeviceKind::gyrox, 0x04, {{272, one}}},
        {DeviceKind::gyrox, 0x08, {{look, one}}},
        {DeviceKind::gyrox, 0x08 | 0x20, {{look, -one}}},
        {DeviceKind::gyrox, 0x10, {{280, one}}},
        {DeviceKind::gyrox, 0x40, {{276, one}}},
        {DeviceKind::gyrox, 0x80, {{run, one}}},
    };
    const std::size_t per_call[] = {look, run, 264, 268, 272, 276, 280, 288};
    for (const Case& c : cases) {
        Rig rig(GameType::dark, c.kind);
        // The value starts as 1.0 because the block is zeroed: without this, the expected 0 at 268
        // would pass even if the handler never wrote there.
        device::block::store32(rig.block, 268, one);  // only ever cleared
        rig.poll(buttons(c.bits));
        for (const std::size_t at : per_call) {
            std::int32_t expected = 0;
            for (const auto& [where, value] : c.set) {
                if (where == at)
                    expected = value;
            }
            EXPECT_EQ(rig.s32(at), expected) << "bits " << c.bits << " at " << at;
        }
        // A second poll on the same block shows that a value set by a press does not outlive it.
        rig.poll(buttons(0));
        for (const std::size_t at : per_call) EXPECT_EQ(rig.s32(at), 0) << "released, at " << at;
    }
}

TEST(DarkHandler, RunHalvesTheValueAt240) {
    Rig rig(GameType::dark, DeviceKind::striker);
    device::block::store32(rig.block, halved, -1001);
    rig.poll(buttons(0x02));
    EXPECT_EQ(rig.s32(halved), -500);  // truncates toward zero
    rig.poll(buttons(0));
    EXPECT_EQ(rig.s32(halved), -500);
    // The poll without run left -500 alone. Here the throttle by itself counts as run, so the
    // value is halved once more.
    DeviceReading r;
    r.z = 100;
    rig.poll(r);
    EXPECT_EQ(rig.s32(halved), -250);
}

TEST(DarkHandler, GyroxMovementIn16Bits) {
    Rig rig(GameType::dark, DeviceKind::gyrox);
    DeviceReading r;
    r.y = -3200, r.x = 3200, r.yaw = 330;
    rig.poll(r);
    EXPECT_EQ(rig.s32(forward), 12800);
    EXPECT_EQ(rig.s32(side), 12800);
    EXPECT_EQ(rig.s16(accumulator), -10);
    r.y = -10000, r.x = -10000;  // 40000 wraps in 16 bits, then sign-extends
    rig.poll(r);
    // The products are y times -4 and x times 4. 40000 - 65536 gives -25536, and for the side
    // -40000 + 65536 gives 25536.
    EXPECT_EQ(rig.s32(forward), -25536);
    EXPECT_EQ(rig.s32(side), 25536);
}

}  // namespace
}  // namespace handler_test
