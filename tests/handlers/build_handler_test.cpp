// Build-engine handler: the 116-byte block, command word 1, the handler stack.
#include <gtest/gtest.h>

#include "handler_rig.h"
#include "launcher/handler_stack.h"

namespace handler_test {
namespace {

// These tests poll the handler for the Build family of games with made-up device readings and
// check the bytes it leaves in the game's block. A poll goes ahead only while the handler stack is
// allocated and the command word is 1; it then makes one device read and stores side, forward,
// turn and button bits as 32-bit values. The fixture holds the stack for each test, and the rig
// sets the command word.
constexpr std::size_t side = 4, forward = 8, turn = 12, button_bits = 28, command = 102;

class BuildHandler : public ::testing::Test {
  protected:
    // A failed assertion here keeps the test body from running, so no test polls without the
    // stack.
    void SetUp() override {
        stack = launcher::HandlerStack::allocate();
        ASSERT_TRUE(stack);
    }
    std::optional<launcher::HandlerStack> stack;
};

// Prefill leaves the command word 0, which makes a poll do nothing, so it is set to 1 once the
// base rig has been built.
struct BuildRig : Rig {
    explicit BuildRig(DeviceKind kind, GameType type = GameType::duke3d) : Rig(type, kind) {
        device::block::store16(block, command, 1);
    }
};

TEST_F(BuildHandler, Prefill) {
    for (const GameType type :
         {GameType::duke3d, GameType::blood, GameType::rampage, GameType::sw}) {
        Rig rig(type, DeviceKind::striker);
        std::vector<std::uint8_t> expected(116, 0x7F);
        expected[0] = 0xAD, expected[1] = 0xDE;
        // Bytes 2 to 31 start at zero: the vector number, the three movement values and the button
        // bits all lie there.
        for (std::size_t i = 2; i < 32; ++i) expected[i] = 0;
        const std::uint8_t first[] = {5, 6, 17, 18, 31, 10, 9, 29};
        // Only the even bytes from 32 to 46 are set; the odd ones between them keep 0x7F.
        for (std::size_t i = 0; i < 8; ++i) expected[32 + 2 * i] = first[i];
        expected[96] = 1, expected[97] = 5, expected[98] = 0;
        expected[102] = 0, expected[103] = 0;
        EXPECT_EQ(rig.block, expected);
    }
}

TEST_F(BuildHandler, OnlyCommandOneTouchesTheBlock) {
    // 0x101 has 1 in its low byte, so it shows that the whole 16-bit word is compared.
    for (const std::uint16_t word : {0, 2, 0x101}) {
        BuildRig rig(DeviceKind::striker);
        device::block::store16(rig.block, command, word);
        device::block::store32(rig.block, button_bits, 0x55);
        const std::vector<std::uint8_t> before = rig.block;
        DeviceReading r = buttons(0x04);
        r.pitch = -4160;
        rig.poll(r);
        EXPECT_EQ(rig.block, before) << word;
        EXPECT_EQ(rig.reader.reads, 0);
    }
}

TEST_F(BuildHandler, StrikerForwardSideTurn) {
    struct Case {
        std::int16_t pitch, roll, yaw, z, ss, sy;
        std::int32_t forward, side, turn;
    };
    // Side is roll / 64 * 40 / 65 with the sign turned: 3200 gives 50, then 2000 / 65 cut to 30,
    // so -30. Turn is divided by 8 and multiplied by the spinner speed: 10662 / 8 * 1 is 1332.
    // Speed 8 skips this, as 1332 * 8 would give 10656.
    const Case cases[] = {
        {-4160, 0, 10, 0, 1, 1, -2560, 0, -1332},
        {-4160, 0, 10, 1, 1, 1, -5760, 0, -1332},  // z > 0 is fast
        {4160, -4160, -10, -8192, 1, 1, 2560, 40, 1332},
        {0, 3200, 10, 0, 8, 1, 0, -30, -10662},  // 50 * 40 / 65; SS 8 unscaled
        {0, 0, 10, 0, 1, 0, 0, 0, -10662},       // SY 0 unscaled
        {0, 0, 25, 0, 4, 1, 0, 0, -12280},       // entry 19: 24560 / 8 * 4
    };
    for (const Case& c : cases) {
        BuildRig rig(DeviceKind::striker);
        rig.settings.spinner_speed = c.ss;
        rig.settings.yaw_scale = c.sy;
        DeviceReading r;
        r.pitch = c.pitch, r.roll = c.roll, r.yaw = c.yaw, r.z = c.z;
        for (int i = 0; i < 3; ++i) rig.poll(r);  // past the flick of the first calls
        EXPECT_EQ(rig.s32(forward), c.forward) << c.pitch << " z " << c.z;
        EXPECT_EQ(rig.s32(side), c.side) << c.roll;
        EXPECT_EQ(rig.s32(turn), c.turn) << c.yaw << " ss " << c.ss << " sy " << c.sy;
        EXPECT_EQ(rig.reader.reads, 3);
    }
}

TEST_F(BuildHandler, StrikerButtonBits) {
    struct Case {
        std::int16_t bits;
        std::uint32_t expected;
    };
    // Device bit 0x08 has no counterpart; 0x1F7 is the eight others together and fills the low
    // byte.
    const Case cases[] = {
        {0x20, 0x20}, {0x80, 0x08}, {0x40, 0x40}, {0x100, 0x04},       {0x04, 0x01},  {0x01, 0x02},
        {0x10, 0x80}, {0x02, 0x10}, {0x08, 0x00}, {0x80 | 0x40, 0x48}, {0x1F7, 0xFF},
    };
    for (const Case& c : cases) {
        BuildRig rig(DeviceKind::striker);
        rig.poll(buttons(c.bits));
        EXPECT_EQ(static_cast<std::uint32_t>(rig.s32(button_bits)), c.expected) << c.bits;
    }
}

TEST_F(BuildHandler, Gyrox) {
    BuildRig rig(DeviceKind::gyrox, GameType::sw);
    DeviceReading r = buttons(-1);  // the whole word, sign-extended
    // Side is x / 64, forward is y unchanged, and turn is yaw / -4 cut toward zero: 401 gives
    // -100.
    r.x = 3200, r.y = -300, r.yaw = 401;
    rig.poll(r);
    EXPECT_EQ(rig.s32(side), 50);
    EXPECT_EQ(rig.s32(forward), -300);
    EXPECT_EQ(rig.s32(turn), -100);
    EXPECT_EQ(static_cast<std::uint32_t>(rig.s32(button_bits)), 0xFFFFFFFFu);
    rig.poll(buttons(0x81));
    // The second poll replaces the bits of the first; merging them would leave all ones.
    EXPECT_EQ(rig.s32(button_bits), 0x81);
}

TEST_F(BuildHandler, WorksOnTheHandlerStack) {
    BuildRig rig(DeviceKind::striker);
    bool in_use_at_read = false;
    // The hook runs inside the device read, the one moment when a test can see the handler on its
    // own stack.
    rig.reader.on_read = [&] { in_use_at_read = launcher::handler_stack_in_use(); };
    rig.poll(buttons(0x04));
    EXPECT_TRUE(in_use_at_read);
    EXPECT_FALSE(launcher::handler_stack_in_use());
    EXPECT_EQ(rig.s32(button_bits), 0x01);

    // Without the stack the handler does nothing.
    stack->release();
    EXPECT_FALSE(launcher::handler_stack_allocated());
    const std::vector<std::uint8_t> before = rig.block;
    rig.poll(buttons(0x01));
    EXPECT_EQ(rig.block, before);
    // The count is still 1 from the first poll: without the stack the device is not read either.
    EXPECT_EQ(rig.reader.reads, 1);
}

}  // namespace
TEST_F(BuildHandler, OneHandlerStackAtATimeGivenBackByItsHandle) {
    EXPECT_FALSE(launcher::HandlerStack::allocate());  // the fixture holds one
    launcher::HandlerStack moved = std::move(*stack);
    stack->release();  // moved from: holds nothing
    EXPECT_TRUE(launcher::handler_stack_allocated());
    { launcher::HandlerStack gone = std::move(moved); }
    EXPECT_FALSE(launcher::handler_stack_allocated());
    // The temporary handle gives the stack back at the end of this statement.
    EXPECT_TRUE(launcher::HandlerStack::allocate());
}

}  // namespace handler_test
