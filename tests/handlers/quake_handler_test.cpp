// Quake handler: single-precision floats added to the block.
#include <gtest/gtest.h>

#include <cstring>

#include "handler_rig.h"

namespace handler_test {
namespace {

// Checks the floats and button bits that the Quake handler leaves in its 60-byte block. Turn is
// added to what the block holds on both devices; forward and side are added for the Striker but
// replaced for the Gyrox 2. The tests therefore poll one rig several times and compare after each
// call. Most comparisons are exact, so the expected values repeat the handler's single-precision
// steps.
constexpr std::size_t turn = 36, cleared = 40, forward = 44, side = 48, button_bits = 56;

TEST(QuakeHandler, Prefill) {
    struct Case {
        DeviceKind kind;
        const char* name;
    };
    for (const Case& c :
         {Case{DeviceKind::striker, "Vorlan Striker"}, Case{DeviceKind::gyrox, "Gyrox 2"}}) {
        Rig rig(GameType::quake, c.kind);
        std::vector<std::uint8_t> expected(60, 0);
        // The copy leaves out the terminating zero, which the zeroed buffer supplies: the longer
        // name has 14 characters and ends before byte 18.
        std::memcpy(&expected[4], c.name, std::strlen(c.name));
        expected[20] = 3;
        expected[24] = 8;
        EXPECT_EQ(rig.block, expected) << c.name;
    }
}

TEST(QuakeHandler, StrikerMovementGrowsByFloatSteps) {
    struct Case {
        std::int16_t pitch, roll, z;
        std::vector<float> forward, side;
    };
    // Full pitch adds 160 a call, and twice that once the throttle is above 0. The side sums are
    // written as float additions because a single product could round differently in the last bit.
    const Case cases[] = {
        {-4160, 0, 0, {160.0f, 320.0f, 480.0f}, {0.0f, 0.0f, 0.0f}},
        {-4160, 0, 1, {320.0f, 640.0f, 960.0f}, {0.0f, 0.0f, 0.0f}},
        // side 24 * 6.4 = 153.6 per call, each step rounded to a float
        {0, -4160, 0, {0.0f, 0.0f, 0.0f}, {153.6f, 153.6f + 153.6f, 153.6f + 153.6f + 153.6f}},
    };
    for (const Case& c : cases) {
        Rig rig(GameType::quake, DeviceKind::striker);
        DeviceReading r;
        r.pitch = c.pitch, r.roll = c.roll, r.z = c.z;
        for (std::size_t i = 0; i < 3; ++i) {
            rig.poll(r);
            EXPECT_EQ(rig.f32(forward), c.forward[i]) << "call " << i;
            EXPECT_EQ(rig.f32(side), c.side[i]) << "call " << i;
        }
    }
}

TEST(QuakeHandler, StrikerTurnIsUnscaledTableOverDivisor) {
    Rig rig(GameType::quake, DeviceKind::striker);
    DeviceReading r;
    r.yaw = 1;
    r.z = -8192;  // the throttle never scales Quake's turn
    rig.poll(r);
    // The division is done in double and rounded to float once, before the sum. The looser check
    // below pins the result to a plain number, apart from this formula.
    const float step = static_cast<float>(300 / 182.0444);
    EXPECT_EQ(rig.f32(turn), step);
    EXPECT_NEAR(rig.f32(turn), 1.648f, 0.0005f);
    rig.poll(r);
    EXPECT_EQ(rig.f32(turn), step + step);
    r.yaw = -1;
    rig.poll(r);
    EXPECT_EQ(rig.f32(turn), step + step - step);
}

TEST(QuakeHandler, StrikerButtonBits) {
    struct Case {
        std::int16_t bits;
        std::uint32_t expected;
    };
    // Hat directions have no order of precedence here: 0x1F7 sets all four together with the other
    // buttons and gives 0xFF. Bit 0x08 gives nothing.
    const Case cases[] = {
        {0x04, 0x01}, {0x01, 0x02},  {0x02, 0x04}, {0x10, 0x08}, {0x80, 0x10},
        {0x40, 0x20}, {0x100, 0x40}, {0x20, 0x80}, {0x08, 0x00}, {0x1F7, 0xFF},
    };
    for (const Case& c : cases) {
        Rig rig(GameType::quake, DeviceKind::striker);
        rig.poll(buttons(c.bits));
        EXPECT_EQ(static_cast<std::uint32_t>(rig.s32(button_bits)), c.expected) << c.bits;
    }
}

TEST(QuakeHandler, GyroxReplacesMovementAndAddsTurn) {
    Rig rig(GameType::quake, DeviceKind::gyrox);
    // A nonzero start value shows that the poll really clears this float.
    device::block::store_float(rig.block, cleared, 5.0f);
    DeviceReading r = buttons(-2);
    r.y = -2600, r.x = 2625, r.yaw = 1499;
    for (int i = 0; i < 2; ++i) {
        rig.poll(r);
        EXPECT_EQ(rig.f32(forward), 100.0f);
        EXPECT_EQ(rig.f32(side), 100.0f);  // integer division first
        EXPECT_EQ(rig.f32(cleared), 0.0f);
    }
    EXPECT_EQ(rig.f32(turn), 4.0f);  // 1499 / 500 = 2 per call
    // The 16-bit buttons are stored whole and sign-extended to 32 bits, not remapped as for the
    // Striker.
    EXPECT_EQ(rig.s32(button_bits), -2);
}

}  // namespace
}  // namespace handler_test
