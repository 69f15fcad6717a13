// The game table and the control blocks' field tables: what a new row could
// get wrong without any handler test noticing.
#include <gtest/gtest.h>

#include <set>
#include <span>
#include <string>

#include "base/control_blocks.h"
#include "base/games.h"

namespace {

namespace block = base::control_block;
using base::games::Family;

// Pairs a family with its block's field table, so that one loop can check all the tables; the span
// views the table without copying it.
struct FamilyFields {
    Family family;
    std::span<const block::Field> fields;
};
constexpr FamilyFields family_fields[] = {
    {Family::doom, block::doom::fields},   {Family::heretic, block::heretic::fields},
    {Family::dark, block::dark::fields},   {Family::build, block::build::fields},
    {Family::quake, block::quake::fields}, {Family::descent, block::descent::fields},
};
// A newly counted family stops the build until it gets a row here. Only the counts are compared,
// so a family listed twice in place of another would pass.
static_assert(std::size(family_fields) == base::games::family_count);

TEST(ControlBlocks, FieldsLieInTheirBlockInOrderWithoutOverlapAndHoldTheVector) {
    for (const FamilyFields& row : family_fields) {
        const block::Layout& layout = base::games::layout_of(row.family);
        SCOPED_TRACE(static_cast<int>(row.family));
        // Where the previous field ended: if that is 6, a next field at 6 or 8 passes, since gaps
        // are allowed, and one at 5 fails.
        std::size_t free_from = 0;
        bool vector_listed = false;
        for (const block::Field& field : row.fields) {
            EXPECT_GT(field.width_bytes, 0) << "at " << field.at;
            EXPECT_GE(field.at, free_from) << "overlaps or is out of order";
            EXPECT_LE(field.end(), layout.size_bytes) << "at " << field.at;
            free_from = field.end();
            // Offset and width must both match; once found, the match survives the fields after
            // it.
            vector_listed |=
                field.at == layout.vector.at && field.width_bytes == layout.vector.width_bytes;
        }
        // A layout whose vector has width 0 need not list one.
        EXPECT_TRUE(vector_listed || layout.vector.width_bytes == 0);
    }
}

TEST(GameTable, NamesAreDistinctDosNamesFoundInAnyCase) {
    std::set<std::string> names;
    for (int type = 1; type < base::games::game_type_count; ++type) {
        const auto game = static_cast<base::games::GameType>(type);
        const std::string name = base::games::game_row(game).name;
        SCOPED_TRACE(name);
        // "<name>.ini" is a DOS file name.
        EXPECT_GE(name.size(), 1u);
        EXPECT_LE(name.size(), 8u);
        EXPECT_TRUE(names.insert(name).second) << "named twice";
        std::string upper = name;
        for (char& c : upper) c = base::ascii_upper(c);
        // Names differing only in case pass the set above but fail here, since one upper-case
        // spelling cannot give two types.
        EXPECT_EQ(base::games::find_game(upper), game);
    }
    EXPECT_EQ(base::games::find_game("none"), base::games::GameType::none);
    EXPECT_STREQ(base::games::game_row(static_cast<base::games::GameType>(12)).name, "none");
}

}  // namespace
