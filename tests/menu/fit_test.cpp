/*
 * Runs menu::fit_layouts over texts chosen by each test and checks where the boxes and labels of
 * the menu screens end up. The texts live in one map that the layout code reads through a
 * callback, and the expected widths are measured with bgi's own font calls. A test therefore sets
 * its texts first, then builds a MenuTables, fits it and reads the coordinates back.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>

#include "catalogue/layout.h"
#include "menu/menu_tables.h"
#include "platform/graphics/bgi.h"

namespace {

using menu::DoomItem;
using menu::DoomLabel;
using menu::MainMenuItem;
using menu::MainMenuLabel;

std::map<std::uint16_t, std::string> texts;
// A number without an entry gives an empty string, never a null pointer. The returned pointer
// belongs to the map and holds until that entry is changed or cleared.
const char* test_text(std::uint16_t message) {
    const auto found = texts.find(message);
    return found != texts.end() ? found->second.c_str() : "";
}

// bgi keeps the text style as global state, so font and scale are set again before measuring; with
// another style left in place the expected widths would not match.
int width_of(std::uint16_t message) {
    bgi::settextstyle(bgi::SMALL_FONT, bgi::HORIZ_DIR, 1);
    bgi::setusercharsize(5, 3, 5, 3);
    return bgi::textwidth(test_text(message));
}

constexpr int margin = 5;

class Fit : public ::testing::Test {
  protected:
    void SetUp() override {
        // Short texts everywhere, so that only the rows a test lengthens grow.
        texts.clear();
        // Numbers outside this list, such as 1009, read as empty through test_text.
        for (std::uint16_t message :
             {1006, 1007, 2001, 2002, 2003, 2004, 2005, 2006, 2007, 2008, 2009, 2010, 2011,
              2012, 2013, 2014, 2015, 2016, 2017, 2018, 2019, 2020, 2021, 2022, 2023, 5001}) {
            texts[message] = "i";
        }
        catalogue::set_layout_text_source(&test_text);
    }
    // The source is set outside the fixture object and would outlive the test, so it is taken back
    // here.
    void TearDown() override { catalogue::set_layout_text_source(nullptr); }
};

TEST_F(Fit, AWideTextWidensItsButtonAroundItsCentreAndAFittingOneIsCentred) {
    texts[2002] = "A very long Launch Game text";
    texts[2003] = "OK";
    menu::MenuTables tables;
    menu::fit_layouts(tables);

    for (const auto* table : {&tables.doom.screen(), &tables.heretic_hexen.screen(),
                              &tables.duke3d.screen(), &tables.dark.screen()}) {
        // Launch Game, (40,435)-(170,465): centre 105, now wide enough (an
        // odd shortfall is made up one pixel short).
        const screen::ScreenItem& launch = table->items[1];
        EXPECT_NEAR(launch.x2 - launch.x1, width_of(2002) + 2 * margin, 1);
        EXPECT_NEAR(launch.x1 + launch.x2, 40 + 170, 1);
        EXPECT_EQ(launch.y1, 435);
        EXPECT_EQ(launch.y2, 465);
        // OK fits its (215,435)-(315,465): unchanged, its text about centred.
        const screen::ScreenItem& ok = table->items[2];
        EXPECT_EQ(ok.x1, 215);
        EXPECT_EQ(ok.x2, 315);
        const screen::ScreenLabel& ok_label = table->labels[2];
        // Both sides are doubled to stay in whole numbers: twice the text's centre against 215 +
        // 315 = 530, so the tolerance of 5 allows two and a half pixels.
        EXPECT_NEAR(2 * ok_label.x + width_of(2003), 215 + 315, 5);
        EXPECT_NEAR(2 * ok_label.y + bgi::textheight("OK"), 435 + 465, 8);
    }

    // The static data stays as it was; only the program's copy is fitted.
    EXPECT_EQ(menu::doom_screen_data.items[1].x1, 40);
    menu::MenuTables fresh;
    EXPECT_EQ(fresh.doom.item(DoomItem::launch_game).x2, 170);
}

TEST_F(Fit, MainMenuExitGrowsBothWaysAndSetDirectoriesToTheRight) {
    texts[1007] = "Leave this menu now, please";
    texts[1006] = "Set the directories of every single game here";
    menu::MenuTables tables;
    menu::fit_layouts(tables);
    const screen::ScreenItem& exit = tables.main_menu.item(MainMenuItem::exit);
    EXPECT_NEAR(exit.x1 + exit.x2, 282 + 334, 1);
    EXPECT_NEAR(exit.x2 - exit.x1, width_of(1007) + 2 * margin, 1);

    const screen::ScreenItem& directories = tables.main_menu.item(MainMenuItem::set_directories);
    // The left edge is the fixed one here: the box still starts at 140 and the label at 145, and
    // the whole growth goes into x2.
    EXPECT_EQ(directories.x1, 140);
    EXPECT_EQ(directories.x2, 140 + width_of(1006) + 2 * margin);
    EXPECT_EQ(tables.main_menu.label(MainMenuLabel::set_directories).x, 140 + margin);

    EXPECT_EQ(tables.layout_set.fit_count, 44);
    ASSERT_EQ(tables.layout_set.wrapped_count, 1);
    EXPECT_EQ(tables.layout_set.wrapped[0].message, 1009);
}

TEST_F(Fit, SpeedLabelsShareTheLeftEdgeOfTheWidestOnTheDoomScreen) {
    texts[2006] = "Fwd";
    texts[2007] = "Forward while the button is held";
    texts[2008] = "Strafe";
    texts[2009] = "Strafe + Button";
    menu::MenuTables tables;
    menu::fit_layouts(tables);
    // The widest grows its box to the left and ends at its right edge minus
    // the margin: (190,68)-(225,92) on every screen.
    const std::int16_t m = tables.doom.label(DoomLabel::forward_button).x;
    EXPECT_EQ(m + width_of(2007), 225 - margin);
    for (int row = 0; row < 4; ++row) {
        // The casts rely on the four rows having consecutive enum values. The labels start at 5 on
        // all three screens, the items at 22, 17 and 20.
        EXPECT_EQ(tables.doom.label(static_cast<DoomLabel>(5 + row)).x, m);
        EXPECT_EQ(tables.doom.item(static_cast<DoomItem>(22 + row)).x1, m);
        EXPECT_EQ(tables.heretic_hexen.label(static_cast<menu::HereticHexenLabel>(5 + row)).x, m);
        EXPECT_EQ(tables.heretic_hexen.item(static_cast<menu::HereticHexenItem>(17 + row)).x1, m);
        EXPECT_EQ(tables.duke3d.label(static_cast<menu::Duke3dLabel>(5 + row)).x, m);
        EXPECT_EQ(tables.duke3d.item(static_cast<menu::Duke3dItem>(20 + row)).x1, m);
        EXPECT_EQ(tables.doom.item(static_cast<DoomItem>(22 + row)).x2, 225);
    }
}

TEST_F(Fit, WeaponLabelsShareTheLeftEdgeOfTheWidestAndTheColumnFollows) {
    texts[2019] = "Rocket Launcher of great length";
    menu::MenuTables tables;
    menu::fit_layouts(tables);
    const std::int16_t m = tables.doom.label(DoomLabel::rocket_launcher).x;
    // The longest name ends at 220 - 5 = 215, so its start m is 215 minus its width, and the six
    // shorter names have to start there too.
    EXPECT_EQ(m + width_of(2019), 220 - margin);
    for (int row = 0; row < 7; ++row) {
        EXPECT_EQ(tables.doom.label(static_cast<DoomLabel>(13 + row)).x, m);
    }
    EXPECT_EQ(tables.doom.item(DoomItem::weapon_column).x1, m - 10);
    EXPECT_EQ(tables.doom.item(DoomItem::weapon_column).x2, 220);

    // Texts that all fit leave the boxes alone and start at their left plus margin.
    texts[2019] = "i";
    // A second copy is needed because the first already has its boxes widened. With nothing to
    // grow, the labels start at 205 and the column box at 195.
    menu::MenuTables narrow;
    menu::fit_layouts(narrow);
    EXPECT_EQ(narrow.doom.label(DoomLabel::fist).x, 200 + margin);
    EXPECT_EQ(narrow.doom.item(DoomItem::weapon_column).x1, 200 + margin - 10);
}

}  // namespace
