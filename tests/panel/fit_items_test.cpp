// The start-up fit pass over the four screens' tables.
#include "panel/fit_items.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "catalogue/catalogue.h"
#include "panel/calibrate_table.h"
#include "panel/main_table.h"
#include "panel/mapping_table.h"
#include "panel/panel_text.h"
#include "panel/sensitivity_table.h"
#include "platform/dos/dos_files.h"
#include "platform/graphics/bgi.h"

namespace {

using namespace panel;

// Every test fits working copies of its own, made from the static tables.
class FitItems : public ::testing::Test {
  protected:
    // The pointers lead into this fixture's own tables, so a loop that runs after
    // fit_items(tables) sees the fitted coordinates. The order matches the one the first test
    // expects.
    std::vector<PanelScreen*> screens_in_fit_order() {
        return {&tables.main.screen(), &tables.sensitivity.screen(), &tables.calibrate.screen(),
                &tables.mapping.screen()};
    }
    PanelTables tables;
};

TEST_F(FitItems, VisitsTheFourScreensItemsInOrderOnce) {
    std::vector<std::uint16_t> asked;
    fit_items(tables, [&](std::uint16_t caption) {
        asked.push_back(caption);
        return 0;
    });
    const std::uint16_t e = empty_caption;
    // One entry stands for each item, not for each distinct caption: 5 main, 7 sensitivity, 12
    // calibrate and 19 mapping items make 43 calls. Repeated captions are asked for again, and
    // empty ones are not skipped.
    const std::vector<std::uint16_t> expected = {
        1000, 1001, 1002, 1003, 1004,                                   // main
        2001, 2002, 2003, e,    e,    e,   e,                           // sensitivity
        3000, e,    e,    100,  102,  103, 104, e,   e,   e,   e,   e,  // calibrate
        4004, 4005, 4006,                                               // mapping
        100,  102,  103,  104,  100,  102, 103, 104, 100, 102, 103, 104, 100, 102, 103, 104,
    };
    EXPECT_EQ(asked, expected);
}

TEST_F(FitItems, NarrowItemsGrowOnBothSides) {
    const std::map<std::uint16_t, int> widths = {
        {1000, 200},  // 199 wide, 27 short: 13 each side, one pixel less than asked
        {1003, 63},   // 89 wide, exactly enough room
        {1004, 62},   // 86 wide, 2 short: one each side
        {2001, 100},  // 106 wide, 20 short
    };
    // A caption missing from the map measures 0 and so asks for the margins alone, 26 pixels; only
    // an item narrower than that grows.
    fit_items(tables, [&](std::uint16_t caption) {
        auto found = widths.find(caption);
        return found == widths.end() ? 0 : found->second;
    });
    auto rect = [](const PanelItem& item) {
        return std::vector<int>{item.x1, item.y1, item.x2, item.y2};
    };
    // Text of 200 plus 26 for the margins asks for 226. The shortage of 27 halves to 13, so
    // 215..414 becomes 202..427.
    EXPECT_EQ(rect(tables.main.screen().items[index_of(MainItem::calibrate)]),
              (std::vector<int>{202, 63, 427, 91}));
    EXPECT_EQ(rect(tables.main.screen().items[index_of(MainItem::ok)]),
              (std::vector<int>{100, 362, 189, 392}));
    EXPECT_EQ(rect(tables.main.screen().items[index_of(MainItem::cancel)]),
              (std::vector<int>{402, 362, 490, 392}));
    // Half of the missing 20 goes to each side: 91..197 becomes 81..207.
    EXPECT_EQ(rect(tables.sensitivity.screen().items[index_of(SensitivityItem::ok)]),
              (std::vector<int>{81, 418, 207, 446}));
    // An empty caption still asks for 26 pixels: the 20-pixel arrows grow.
    EXPECT_EQ(rect(tables.sensitivity.screen().items[index_of(SensitivityItem::left_arrow)]),
              (std::vector<int>{87, 181, 113, 210}));
    EXPECT_EQ(rect(tables.calibrate.screen().items[index_of(CalibrateItem::hat_up)]),
              (std::vector<int>{519, 168, 545, 197}));
    // At 291 pixels this field is already wider than the 26 an empty caption asks for, so it does
    // not grow; nor does the 67-pixel mapping cell below, whose caption measures 0 here.
    EXPECT_EQ(rect(tables.calibrate.screen().items[index_of(CalibrateItem::stick_field)]),
              (std::vector<int>{135, 106, 426, 333}));
    EXPECT_EQ(rect(tables.mapping.screen().items[mapping_cell(Button::middle, 3)]),
              (std::vector<int>{387, 276, 454, 318}));
}

// With the program's catalogue and font, every caption ends up with its
// room, measured at the normal size.
TEST_F(FitItems, RealCaptionsGetTheirRoomAtTheNormalSize) {
    ASSERT_TRUE(catalogue::load_catalogue(platform::dos::running_program_path(), "ENU"));
    fit_items(tables);
    // textwidth depends on the current text size, so the size must be set before the loop
    // measures.
    set_normal_text_size();
    for (PanelScreen* screen : screens_in_fit_order()) {
        for (std::uint16_t i = 0; i < screen->item_count; ++i) {
            const PanelItem& item = screen->items[i];
            const int width = bgi::textwidth(catalogue::message_text(item.caption));
            SCOPED_TRACE(std::to_string(screen->title) + " item " + std::to_string(i));
            // The 1 allows for an odd shortage, which loses a pixel when it is halved.
            EXPECT_GE(item.x2 - item.x1, width + 2 * caption_margin - 1);
        }
    }
    const PanelItem& arrow =
        tables.sensitivity.screen().items[index_of(SensitivityItem::right_arrow)];
    // The 20-pixel arrow is 6 short and gains 3 on each side. An even shortage loses nothing, so
    // the width can be compared exactly.
    EXPECT_EQ(arrow.x2 - arrow.x1, 2 * caption_margin);
    catalogue::free_catalogue();
}

}  // namespace
