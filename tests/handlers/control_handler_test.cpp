// The seam: layouts by game type, vector numbers, one driver call per poll
// for every game and device, and a game type changed before the game.
#include <gtest/gtest.h>

#include "handler_rig.h"
#include "launcher/handler_stack.h"

namespace handler_test {
namespace {

using launcher::Family;

// These tests check what holds for all families of games: where each block keeps its vector
// number, how long it is and whether polling needs the handler stack. The layout looked up by game
// type steers the rest: the vector number is written by it, and blocks shorter than its size are
// refused. The handler looks at the game type in the settings on each call, so the same handler
// can serve another game later.
TEST(FamilyLayout, EveryGameType) {
    struct Case {
        GameType type;
        Family family;
        std::size_t size, vector_at, vector_width;
        bool stack;
    };
    const Case cases[] = {
        {GameType::doom, Family::doom, 12, 0, 4, false},
        {GameType::doom2, Family::doom, 12, 0, 4, false},
        {GameType::heretic, Family::heretic, 12, 0, 2, false},
        {GameType::hexen, Family::heretic, 12, 0, 2, false},
        {GameType::dark, Family::dark, 308, 8, 4, false},
        {GameType::duke3d, Family::build, 116, 2, 2, true},
        {GameType::quake, Family::quake, 60, 0, 4, false},
        {GameType::d2, Family::descent, 152, 0, 0, true},
        {GameType::blood, Family::build, 116, 2, 2, true},
        {GameType::rampage, Family::build, 116, 2, 2, true},
        {GameType::sw, Family::build, 116, 2, 2, true},
    };
    for (const Case& c : cases) {
        const launcher::FamilyLayout& l = launcher::family_layout(c.type);
        EXPECT_EQ(l.family, c.family) << int(c.type);
        EXPECT_EQ(l.block_size_bytes, c.size) << int(c.type);
        EXPECT_EQ(l.vector_offset, c.vector_at) << int(c.type);
        EXPECT_EQ(l.vector_width_bytes, c.vector_width) << int(c.type);
        EXPECT_EQ(l.needs_handler_stack, c.stack) << int(c.type);
    }
    // No game, and values beyond either end of the known types, give a layout of size 0 instead of
    // a lookup outside the table.
    EXPECT_EQ(launcher::family_layout(GameType::none).block_size_bytes, 0u);
    EXPECT_EQ(launcher::family_layout(static_cast<GameType>(12)).block_size_bytes, 0u);
    EXPECT_EQ(launcher::family_layout(static_cast<GameType>(-1)).block_size_bytes, 0u);
}

// The number goes in at the layout's offset, low byte first: 0x62 lands in byte 0 for doom, 8 for
// dark and 2 for duke3d. The d2 layout has width 0, so its block stays untouched. The smallest
// block is 12 bytes, so the head can be taken from each.
TEST(WriteVectorNumber, ByLayout) {
    struct Case {
        GameType type;
        std::vector<std::uint8_t> head;  // the block's first 12 bytes
    };
    const Case cases[] = {
        {GameType::doom, {0x62, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {GameType::hexen, {0x62, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {GameType::dark, {0, 0, 0, 0, 0, 0, 0, 0, 0x62, 0, 0, 0}},
        {GameType::duke3d, {0, 0, 0x62, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {GameType::d2, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        const launcher::FamilyLayout& layout = launcher::family_layout(c.type);
        std::vector<std::uint8_t> block(layout.block_size_bytes, 0);
        launcher::write_vector_number(block, layout, 0x62);
        EXPECT_EQ(std::vector<std::uint8_t>(block.begin(), block.begin() + 12), c.head);
    }
}

TEST(MakeHandler, OneDriverCallPerPollAndVectorKept) {
    // Held for the whole loop, because the Build and Descent types need the stack to poll.
    const auto stack = launcher::HandlerStack::allocate();
    ASSERT_TRUE(stack);
    for (int t = 1; t < launcher::game_type_count; ++t) {
        for (const DeviceKind kind : {DeviceKind::striker, DeviceKind::gyrox}) {
            const auto type = static_cast<GameType>(t);
            Rig rig(type, kind);
            const launcher::FamilyLayout& layout = launcher::family_layout(type);
            launcher::write_vector_number(rig.block, layout, 0x66);
            // A Build block ignores polls until its command word is 1, and the read count below
            // would stay 0.
            if (layout.family == Family::build)
                device::block::store16(rig.block, 102, 1);
            DeviceReading r = buttons(0x1FF);
            // All axes are off centre and nine buttons are down, so that a stray write over the
            // vector number has every chance to show.
            r.x = 3000, r.y = -3000, r.z = 5000, r.pitch = -4000, r.roll = 4000, r.yaw = 30;
            for (int i = 0; i < 5; ++i) rig.poll(r);
            EXPECT_EQ(rig.reader.reads, 5) << t;
            // Width 0 means the block holds no vector number to compare.
            if (layout.vector_width_bytes != 0) {
                EXPECT_EQ(rig.block[layout.vector_offset], 0x66) << t;
            }
        }
    }
}

TEST(MakeHandler, FollowsTheGameTypeSetAfterConstruction) {
    // A settings file may turn "doom" into another game before it starts.
    Rig rig(GameType::doom, DeviceKind::striker);
    // Only the settings change; the handler made for doom stays, and must now write the heretic
    // layout.
    rig.settings.game_type = GameType::heretic;
    std::vector<std::uint8_t> block(12, 0);
    rig.reader.next = buttons(0x80);
    rig.handler->poll(block);
    EXPECT_EQ(static_cast<std::int8_t>(block[8]), -10);
    EXPECT_EQ(block[11], 0);

    rig.settings.game_type = GameType::quake;
    std::vector<std::uint8_t> quake(60, 0);
    // Prefill follows the changed type as well, not just poll.
    rig.handler->prefill(quake, DeviceKind::striker);
    EXPECT_EQ(quake[20], 3);
    rig.handler->poll(quake);
    // The same reading, button 0x80, that gave -10 in byte 8 for heretic sets 0x10 at offset 56
    // for quake.
    EXPECT_EQ(device::block::load32(quake, 56), 0x10);
}

TEST(MakeHandler, NoGameAndShortBlocksAreLeftAlone) {
    Rig rig(GameType::none, DeviceKind::striker);
    // 308 bytes is the largest block of any family, so it is the missing game and not the length
    // that stops the poll.
    std::vector<std::uint8_t> block(308, 0);
    rig.handler->poll(block);
    EXPECT_EQ(rig.reader.reads, 0);

    rig.settings.game_type = GameType::dark;
    // The dark layout needs 308 bytes. Its vector number at offset 8 would fit in 100, but a short
    // block is refused as a whole, not filled as far as it goes.
    std::vector<std::uint8_t> short_block(100, 0);
    rig.handler->prefill(short_block, DeviceKind::striker);
    rig.handler->poll(short_block);
    EXPECT_EQ(short_block, std::vector<std::uint8_t>(100, 0));
}

}  // namespace
}  // namespace handler_test
