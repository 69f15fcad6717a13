// "d2" handler: six 32-bit movement values and button slots; handler stack.
#include <gtest/gtest.h>

#include "handler_rig.h"
#include "launcher/handler_stack.h"

namespace handler_test {
namespace {

// Checks how the "d2" handler turns one reading into six 32-bit movement values at 0 to 20 and
// button bytes at 24 to 33. Axis cases need a single poll each, but the button bytes depend on the
// poll before, so those tests send a sequence to one handler. The handler does its work on a
// separate stack that has to be allocated first; the last test shows that a poll leaves the block
// as it was once that stack is released.
constexpr std::size_t pitch = 0, vertical = 4, heading = 8, sideways = 12, bank = 16, forward = 20;

// Holds the handler stack for the length of each test. A failed allocation is fatal in SetUp, so
// the test body does not run and report misleading zeros.
class DescentHandler : public ::testing::Test {
  protected:
    void SetUp() override {
        stack = launcher::HandlerStack::allocate();
        ASSERT_TRUE(stack);
    }
    std::optional<launcher::HandlerStack> stack;
};

TEST_F(DescentHandler, StrikerAxes) {
    struct Case {
        const char* name;
        DeviceReading reading;
        std::size_t at;
        std::int32_t expected;
    };
    auto reading = [](std::int16_t z, std::int16_t p, std::int16_t roll, std::int16_t yaw,
                      std::int16_t bits) {
        DeviceReading r;
        r.z = z, r.pitch = p, r.roll = roll, r.yaw = yaw, r.buttons = bits;
        return r;
    };
    // The factor grows with the size of the deflection, and the cases sit on both sides of its
    // steps. For z, 2048 passes unscaled, 2049 is multiplied by 16 and 5000 by 32. Pitch 3000 is
    // multiplied by 8, 5000 by 16 and 7000 by 32, with the sign turned. Yaw is multiplied by
    // 32768, with -32768 first raised to -32767. When east and west are both set, east wins.
    const Case cases[] = {
        {"z 2047", reading(2047, 0, 0, 0, 0), forward, 0},
        {"z 2048", reading(2048, 0, 0, 0, 0), forward, 2048},
        {"z 2049", reading(2049, 0, 0, 0, 0), forward, 2049 * 16},
        {"z 5000", reading(5000, 0, 0, 0, 0), forward, 160000},
        {"z -5000", reading(-5000, 0, 0, 0, 0), forward, -160000},
        {"pitch 511", reading(0, 511, 0, 0, 0), pitch, 0},
        {"pitch 512", reading(0, 512, 0, 0, 0), pitch, -512},
        {"pitch 3000", reading(0, 3000, 0, 0, 0), pitch, -24000},
        {"pitch 5000", reading(0, 5000, 0, 0, 0), pitch, -80000},
        {"pitch -7000", reading(0, -7000, 0, 0, 0), pitch, 224000},
        {"roll -1500", reading(0, 0, -1500, 0, 0), heading, 12000},
        {"roll 1024", reading(0, 0, 1024, 0, 0), heading, -1024},
        {"roll 5000", reading(0, 0, 5000, 0, 0), heading, -160000},
        {"yaw 3", reading(0, 0, 0, 3, 0), bank, 98304},
        {"yaw -32768", reading(0, 0, 0, -32768, 0), bank, -32767 * 32768},
        {"hat east", reading(0, 0, 0, 0, 0x40), sideways, 536862720},
        {"hat east and west", reading(0, 0, 0, 0, 0x60), sideways, 536862720},
        {"hat west", reading(0, 0, 0, 0, 0x20), sideways, -536862720},
        {"hat north", reading(0, 0, 0, 0, 0x80), vertical, 536862720},
        {"hat south", reading(0, 0, 0, 0, 0x100), vertical, -536862720},
        {"no hat", reading(0, 0, 0, 0, 0), sideways, 0},
    };
    for (const Case& c : cases) {
        Rig rig(GameType::d2, DeviceKind::striker);
        rig.poll(c.reading);
        EXPECT_EQ(rig.s32(c.at), c.expected) << c.name;
    }
}

TEST_F(DescentHandler, GyroxAxesAndMostNegativeWord) {
    Rig rig(GameType::d2, DeviceKind::gyrox);
    DeviceReading r;
    // Six different inputs show which axis feeds which value, since the factor is 8 throughout.
    // Vertical 24 is z, forward -16 is y negated, heading -48 is yaw negated and bank 40 is roll,
    // so the value names do not follow the reading's field names.
    r.x = 1, r.y = 2, r.z = 3, r.pitch = 4, r.roll = 5, r.yaw = 6;
    rig.poll(r);
    const std::pair<std::size_t, std::int32_t> expected[] = {
        {sideways, 8}, {vertical, 24}, {forward, -16}, {pitch, -32}, {heading, -48}, {bank, 40}};
    for (const auto& [at, value] : expected) EXPECT_EQ(rig.s32(at), value) << at;

    // The lowest 16-bit value has no positive counterpart, so it counts as -32767: times 8 that is
    // 262136 with either sign.
    r.x = r.y = r.z = r.pitch = r.roll = r.yaw = -32768;
    rig.poll(r);
    for (const std::size_t at : {sideways, vertical, bank}) EXPECT_EQ(rig.s32(at), -262136);
    for (const std::size_t at : {forward, pitch, heading}) EXPECT_EQ(rig.s32(at), 262136);
}

TEST_F(DescentHandler, HeldAndChangedPerSlot) {
    struct Slot {
        DeviceKind kind;
        std::int16_t bit;
        std::size_t changed_at, held_at;  // held_at 0: none
    };
    // The order of the two bytes differs between slots: the change byte comes first at 26 and 27,
    // but second at 28 and 29.
    const Slot slots[] = {
        {DeviceKind::striker, 0x04, 26, 27}, {DeviceKind::striker, 0x01, 29, 28},
        {DeviceKind::striker, 0x02, 30, 0},  {DeviceKind::striker, 0x10, 31, 0},
        {DeviceKind::gyrox, 0x01, 26, 27},   {DeviceKind::gyrox, 0x02, 29, 28},
        {DeviceKind::gyrox, 0x04, 30, 0},    {DeviceKind::gyrox, 0x08, 31, 0},
        {DeviceKind::gyrox, 0x10, 24, 25},   {DeviceKind::gyrox, 0x20, 32, 33},
    };
    for (const Slot& s : slots) {
        Rig rig(GameType::d2, s.kind);
        std::vector<int> changed, held;
        // Three held polls and a release tell the two bytes apart: the change byte is 1 on the
        // press and again on the release, the held byte for as long as the button is down. The
        // explicit int16_t keeps all list elements one type, which the loop needs to deduce the
        // list.
        for (const std::int16_t bits : {s.bit, s.bit, s.bit, std::int16_t{0}}) {
            rig.poll(buttons(bits));
            changed.push_back(rig.block[s.changed_at]);
            if (s.held_at != 0)
                held.push_back(rig.block[s.held_at]);
            int others = 0;
            for (std::size_t at = 24; at < 34; ++at) {
                // A held_at of 0 lies outside 24 to 33, so slots without a held byte need no
                // special case.
                if (at != s.changed_at && at != s.held_at)
                    others += rig.block[at];
            }
            EXPECT_EQ(others, 0) << "bit " << s.bit;
        }
        EXPECT_EQ(changed, (std::vector<int>{1, 0, 0, 1})) << "bit " << s.bit;
        if (s.held_at != 0) {
            EXPECT_EQ(held, (std::vector<int>{1, 1, 1, 0})) << "bit " << s.bit;
        }
    }
}

TEST_F(DescentHandler, StrikerHatAndSpareBitsReachNoSlot) {
    Rig rig(GameType::d2, DeviceKind::striker);
    rig.poll(buttons(0x08 | 0x20 | 0x1C0));
    for (std::size_t at = 24; at < 34; ++at) EXPECT_EQ(rig.block[at], 0) << at;
}

TEST_F(DescentHandler, ResetForgetsMasksAndPreviousButtons) {
    launcher::LaunchSettings settings = default_settings(GameType::d2, DeviceKind::striker);
    ScriptedReader reader;
    auto handler = launcher::make_handler(settings, reader);
    std::vector<std::uint8_t> block(152, 0);
    handler->reset();
    reader.next = buttons(0x04);
    handler->poll(block);  // settles the Striker masks
    // The handler refers to this settings object, so the new device kind reaches it without
    // building another handler. Under the Striker masks, bit 0x01 would show at 28 and 29 instead
    // of 26 and 27.
    settings.device_kind = DeviceKind::gyrox;
    handler->reset();
    reader.next = buttons(0x01);
    handler->poll(block);
    EXPECT_EQ(block[27], 1);  // Gyrox 2 slot 0 again
    EXPECT_EQ(block[26], 1);
}

TEST_F(DescentHandler, WorksOnTheHandlerStack) {
    Rig rig(GameType::d2, DeviceKind::striker);
    bool in_use_at_read = false;
    // The callback runs inside poll, at the device read, which is the only moment the test can see
    // the stack in use.
    rig.reader.on_read = [&] { in_use_at_read = launcher::handler_stack_in_use(); };
    rig.poll(buttons(0x04));
    EXPECT_TRUE(in_use_at_read);
    stack->release();
    // The button was down in the last poll, so a working poll with no buttons would clear byte 27
    // and set byte 26. An unchanged block therefore proves that nothing was written.
    const std::vector<std::uint8_t> before = rig.block;
    rig.poll(buttons(0));
    EXPECT_EQ(rig.block, before);
}

}  // namespace
}  // namespace handler_test
