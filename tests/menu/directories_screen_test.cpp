/*
 * Drives the directories screen with scripted keys and mouse presses, then checks the pixels it
 * draws and the directories it leaves in the settings. A test first queues its input, with checks
 * placed between the keys, and then calls run(), which plays the queue through the screen. Queued
 * checks see the screen as it is at that point of the script. Checks written after run() see the
 * final settings, changed through OK or left alone by Cancel and Esc.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "menu/directories_screen_run.h"
#include "platform/graphics/bgi.h"
#include "tests/screen/toolkit_rig.h"

namespace {

using menu::DirectoriesItem;

constexpr int tab = 9, esc = 27, enter = 13;
// Extended keys as the console gives them.
#define UP 0, 72
// Each of these names expands to two list elements, a 0 and the scan code, so one key press takes
// two values in a keys() list.
#define DOWN 0, 80
#define LEFT 0, 75
#define SHIFT_TAB 0, 15

// As read from the settings files: each value keeps its line end.
const std::array<std::string, menu::game_count> start_directories = {
    "C:\\DOOM\n", "C:\\DOOM2\n", "C:\\HERETIC\n", "C:\\HEXEN\n", "C:\\DARK\n", "C:\\DUKE3D\n"};

class Directories : public screen_test::Toolkit {
  protected:
    void SetUp() override {
        Toolkit::SetUp();
        for (std::size_t g = 0; g < menu::game_count; ++g)
            menu::set_field_text(games[g].directory, start_directories[g]);
        // The copy is taken after the fields are filled, so expect_unchanged() compares with the
        // starting directories and not with the defaults.
        before = games;
    }

    // Everything must be queued before this call. The two checks after it catch a screen that
    // wants more input than the script holds, and one that closes before the script is used up.
    void run() {
        menu::run_directories_screen(context, table, games, buffer);
        EXPECT_FALSE(script.ran_out);
        EXPECT_TRUE(script.done());
    }
    void expect_unchanged() const {
        for (std::size_t g = 0; g < menu::game_count; ++g)
            EXPECT_EQ(games[g].directory, before[g].directory) << g;
    }

    // The result still has its line end, so expected values must end in \n.
    std::string directory(menu::Game game) const {
        return std::string(menu::field_text(games[menu::game_index(game)].directory));
    }

    const screen::ScreenItem& item(DirectoriesItem index) const { return table.item(index); }
    // Focus is read from the outline colour alone: WHITE with the focus, LIGHTGRAY without.
    bool focused(DirectoriesItem index) const {
        const screen::ScreenItem& r = item(index);
        return outlined(r.x1, r.y1, r.x2, r.y2, bgi::WHITE);
    }
    bool at_rest(DirectoriesItem index) const {
        const screen::ScreenItem& r = item(index);
        return outlined(r.x1, r.y1, r.x2, r.y2, bgi::LIGHTGRAY);
    }
    // The text cursor's MAGENTA cell shows in the field; its top row holds
    // no glyph.
    bool editing(DirectoriesItem index) const {
        const screen::ScreenItem& r = item(index);
        // The cursor may stand in any of 73 cells, each 8 pixels wide and starting 2 pixels inside
        // the field, so all of them are searched.
        for (int cell = 0; cell <= 72; ++cell)
            if (pixel(r.x1 + 2 + 8 * cell, r.y1 + 1) == bgi::MAGENTA)
                return true;
        return false;
    }
    void click_on(DirectoriesItem index) {
        const screen::ScreenItem& r = item(index);
        script.click(static_cast<std::int16_t>((r.x1 + r.x2) / 2),
                     static_cast<std::int16_t>((r.y1 + r.y2) / 2));
    }
    // The probe runs later, inside run(), when the script reaches it. What it captures by
    // reference must live until then.
    void expect(std::function<void()> probe) { script.then(std::move(probe)); }

    menu::DirectoriesScreen table{menu::directories_screen_data};
    menu::GameSettingsSet games = menu::default_game_settings;
    menu::GameSettingsSet before;
    screen::EditBuffer buffer;
};

TEST_F(Directories, OpensWithTheFocusOnOkAndEachFieldShowingItsDirectory) {
    expect([&] {
        EXPECT_TRUE(focused(DirectoriesItem::ok));
        EXPECT_TRUE(at_rest(DirectoriesItem::cancel));
        // Items 2 to 7 are the six directory fields.
        for (int k = 2; k <= 7; ++k) {
            const auto field = static_cast<DirectoriesItem>(k);
            EXPECT_TRUE(at_rest(field)) << k;
            EXPECT_FALSE(editing(field)) << k;
            // Filled BLACK inside its outline.
            const screen::ScreenItem& r = item(field);
            // Looks at the right end of the field, which the short starting directories do not
            // reach.
            EXPECT_TRUE(all_of(r.x2 - 20, r.y1 + 1, r.x2 - 1, r.y2 - 1, bgi::BLACK)) << k;
        }
    });
    script.keys({esc});
    run();
    expect_unchanged();
}

TEST_F(Directories, EscWhileEditingDiscardsTheEditsOfAllSixFields) {
    script.keys({tab, tab, 'X', tab, 'Y', tab, 'Z'});  // DOOM, DOOM II, then Heretic
    // By now Tab has left two edited fields, so the test also shows that leaving a field does not
    // yet store its text in the settings.
    expect([&] { EXPECT_TRUE(editing(DirectoriesItem::heretic_field)); });
    script.keys({esc});
    run();
    expect_unchanged();
}

TEST_F(Directories, TabLeavesTheLastFieldForOkAndEntersTheFirstFromCancel) {
    script.keys({SHIFT_TAB});  // OK -> Duke Nukem 3D, editing at once
    expect([&] {
        EXPECT_TRUE(focused(DirectoriesItem::duke3d_field));
        EXPECT_TRUE(editing(DirectoriesItem::duke3d_field));
    });
    script.keys({tab});
    expect([&] {
        EXPECT_TRUE(focused(DirectoriesItem::ok));
        EXPECT_TRUE(at_rest(DirectoriesItem::duke3d_field));
        EXPECT_FALSE(editing(DirectoriesItem::duke3d_field));
    });
    script.keys({tab, tab, LEFT});  // Cancel, then the DOOM field
    // LEFT is taken by the field being edited, so the focus stays where it was.
    expect([&] {
        EXPECT_TRUE(at_rest(DirectoriesItem::cancel));
        EXPECT_TRUE(focused(DirectoriesItem::doom_field));
        EXPECT_TRUE(editing(DirectoriesItem::doom_field));
    });
    script.keys({esc});
    run();
    expect_unchanged();
}

TEST_F(Directories, APressOnOkWhileEditingKeepsTheTextAndAppliesAllSix) {
    const std::filesystem::path dir =
        std::filesystem::path(::testing::TempDir()) /
        ("dirs_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    // Points at an empty directory, where a settings file written too early would show up.
    setenv("CMOUSE", dir.c_str(), 1);

    // DOOM: the cursor starts on the line end, so typing goes before it.
    script.keys({tab, tab, '1', DOWN, '2'});  // Down edits DOOM II next
    // DOOM II is still being edited when the press comes, and its text must be kept too: a 2 typed
    // before the line end turns DOOM2 into DOOM22.
    click_on(DirectoriesItem::ok);
    run();
    EXPECT_EQ(directory(menu::Game::doom), "C:\\DOOM1\n");
    EXPECT_EQ(directory(menu::Game::doom2), "C:\\DOOM22\n");
    EXPECT_EQ(directory(menu::Game::duke3d), "C:\\DUKE3D\n");
    // The files are written when the menu is left, not here.
    EXPECT_TRUE(std::filesystem::is_empty(dir));
    unsetenv("CMOUSE");
    std::filesystem::remove_all(dir);
}

TEST_F(Directories, UpAndDownMoveBetweenFieldsAndAPressOnAFieldEditsIt) {
    script.keys({tab, tab, DOWN, DOWN, 'a', UP, 'b'});  // Heretic, then DOOM II
    click_on(DirectoriesItem::dark_field);
    // The press lands in the middle of the field, yet the letter goes to the end of the text, as
    // the expected DARKc shows.
    script.keys({'c'});
    expect([&] {
        EXPECT_TRUE(focused(DirectoriesItem::dark_field));
        EXPECT_TRUE(at_rest(DirectoriesItem::doom2_field));
        EXPECT_TRUE(editing(DirectoriesItem::dark_field));
    });
    // Four steps back from Dark Forces pass Hexen, Heretic and DOOM II. Fields passed through
    // without typing must keep their text.
    script.keys({SHIFT_TAB, SHIFT_TAB, SHIFT_TAB, SHIFT_TAB});  // back to DOOM
    script.keys({SHIFT_TAB, SHIFT_TAB});                        // Cancel, OK
    expect([&] { EXPECT_TRUE(focused(DirectoriesItem::ok)); });
    script.keys({enter});
    run();
    EXPECT_EQ(directory(menu::Game::doom), "C:\\DOOM\n");
    EXPECT_EQ(directory(menu::Game::doom2), "C:\\DOOM2b\n");
    EXPECT_EQ(directory(menu::Game::heretic), "C:\\HERETICa\n");
    EXPECT_EQ(directory(menu::Game::dark), "C:\\DARKc\n");
}

TEST_F(Directories, APressOnCancelWhileEditingDiscardsEverything) {
    script.keys({tab, tab, 'q'});
    click_on(DirectoriesItem::cancel);
    run();
    expect_unchanged();
}

TEST_F(Directories, APressOutsideEveryItemRemovesTheFocusAndTheNextTabLandsOnOk) {
    script.keys({tab, tab, 'x', SHIFT_TAB, SHIFT_TAB});  // an edit, then back on OK
    // This point lies outside all items. The press takes the focus from OK but does not close the
    // screen.
    script.click(600, 450);
    expect([&] {
        EXPECT_TRUE(at_rest(DirectoriesItem::ok));
        for (int k = 2; k <= 7; ++k) EXPECT_FALSE(editing(static_cast<DirectoriesItem>(k))) << k;
    });
    script.keys({tab});
    // Without a focus, Tab starts again at OK; had OK kept it, Tab would have gone to Cancel.
    expect([&] { EXPECT_TRUE(focused(DirectoriesItem::ok)); });
    script.keys({' '});  // Space acts on OK
    run();
    // The edit made before the focus was lost is still applied.
    EXPECT_EQ(directory(menu::Game::doom), "C:\\DOOMx\n");
    EXPECT_EQ(directory(menu::Game::doom2), "C:\\DOOM2\n");
}

}  // namespace
