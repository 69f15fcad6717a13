// The main menu as the player meets it: start-up, focus moves, presses and
// leaving, with the settings files written on the way out.
#include "menu/game_settings.h"
#include "menu/settings_file.h"
#include "tests/menu/menu_rig.h"

namespace menu_test {
namespace {

using MainMenu = MenuRig;

// The main menu's Exit box before the fit, which "Exit" fits into.
constexpr int exit_x1 = 282, exit_y1 = 361, exit_x2 = 334, exit_y2 = 391;

bool exit_focused(const Picture& p) {
    return p.outlined(exit_x1, exit_y1, exit_x2, exit_y2, rgb::white);
}
// A label shown focused has WHITE text in its row.
bool label_white(const Picture& p, int y1, int y2) {
    return p.any_of(140, y1, 450, y2, rgb::white);
}
bool doom_focused(const Picture& p) {
    return label_white(p, 98, 123);
}
bool set_directories_focused(const Picture& p) {
    return label_white(p, 298, 323);
}

const char* const new_doom_ini =
    "rem  Vorlan Striker configuration file; doom.ini\n"
    "rem  Written by vsmenu; lines it does not edit are kept as they are.\n"
    "\n"
    "FMS = 25\nFFS = 50\nSMS = 25\nSFS = 50\n"
    "\n"
    "HatN = 5\nHatE = 6\nHatS = 7\nHatW = 3\n"
    "alternate = \ndirectory = \n";

TEST_F(MainMenu, StartsOnDoomAndEscWritesAllSixFiles) {
    const RunResult r = menu(shot("start") + "key Esc\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, closing_lines);
    const Picture p = picture("start");
    ASSERT_TRUE(p.loaded());
    EXPECT_EQ(p.at(600, 200), rgb::blue);
    // The double frame: outer and inner lines, blue between them.
    EXPECT_TRUE(p.all_of(0, 100, 0, 479, rgb::lightgray));
    EXPECT_TRUE(p.all_of(2, 100, 2, 477, rgb::lightgray));
    EXPECT_TRUE(p.all_of(1, 100, 1, 478, rgb::blue));
    EXPECT_TRUE(p.all_of(0, 479, 639, 479, rgb::lightgray));
    EXPECT_TRUE(p.all_of(639, 100, 639, 479, rgb::lightgray));
    EXPECT_TRUE(p.outlined(exit_x1, exit_y1, exit_x2, exit_y2, rgb::lightgray));
    EXPECT_TRUE(doom_focused(p));
    EXPECT_FALSE(set_directories_focused(p));

    EXPECT_EQ(settings("doom"), new_doom_ini);
    for (const menu::GameSettings& game : menu::default_game_settings) {
        SCOPED_TRACE(game.name);
        EXPECT_EQ(settings(game.name), menu::new_settings_text(game));
    }
}

TEST_F(MainMenu, EscRewritesExistingFilesEvenWhenNothingChanged) {
    // Files as the menu writes them come back byte for byte; a line in
    // another form shows that the file was rewritten.
    menu::GameSettingsSet games = menu::default_game_settings;
    games[0].forward_medium_speed = 30;
    menu::set_field_text(games[4].alternate, "dark.exe -x\n");
    for (const menu::GameSettings& game : games)
        write_file(settings_path(game.name), menu::new_settings_text(game));
    write_file(settings_path("hexen"), "rem hexen\nFMS=12\nPDZ = 9\n");

    const RunResult r = menu("key Esc\n");
    EXPECT_EQ(r.status, 0) << r.err;
    for (std::size_t i = 0; i < games.size(); ++i) {
        if (std::string(games[i].name) == "hexen")
            continue;
        SCOPED_TRACE(games[i].name);
        EXPECT_EQ(settings(games[i].name), menu::new_settings_text(games[i]));
    }
    EXPECT_EQ(settings("hexen"),
              "rem hexen\nFMS = 12\nPDZ = 9\nFFS = 50\nSMS = 25\nSFS = 50\n"
              "alternate = \ndirectory = \n");
}

// The screens stay silent; after the closing lines, standard error names
// each file that could not be written and why, and the status is 2.
TEST_F(MainMenu, LeavingWithFilesUnwrittenNamesThemAndEndsWithStatusTwo) {
    auto each_game = [](const std::string& directory, const std::string& reason) {
        std::string lines;
        for (const menu::GameSettings& game : menu::default_game_settings)
            lines += "vsmenu: cannot write " + directory + game.name + ".ini: " + reason + "\n";
        return lines;
    };
    write_file(root() / "FILE", "a file, not a directory\n");
    const struct {
        const char* name;
        const char* cmouse;  // nullptr: unset
        bool doom_is_directory;
        std::string err;
    } cases[] = {
        {"CMOUSE unset", nullptr, false, each_game("", "CMOUSE is not set")},
        {"a directory below a file", "C:\\FILE\\MOUSE", false,
         each_game("C:\\FILE\\MOUSE\\", "the directory C:\\FILE\\MOUSE is not there")},
        {"doom.ini is a directory", "C:\\MOUSE", true,
         "vsmenu: cannot write C:\\MOUSE\\doom.ini: it is a directory\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.cmouse == nullptr)
            ::unsetenv("CMOUSE");
        else
            ::setenv("CMOUSE", c.cmouse, 1);
        if (c.doom_is_directory)
            fs::create_directories(settings_path("doom"));
        const RunResult r = menu("key Esc\n");
        ::setenv("CMOUSE", "C:\\MOUSE", 1);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, closing_lines);
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(fs::exists(settings_path("doom2")), c.doom_is_directory);
    }
}

TEST_F(MainMenu, FocusWrapsOverTheEightItems) {
    const RunResult r = menu("key Up\n" + shot("exit") + "key Up\n" + shot("directories") +
                             "key Down\n" + shot("exit_again") + "key Tab\n" + shot("doom") +
                             "key ShiftTab ShiftTab\n" + shot("back") + "key Esc\n");
    ASSERT_EQ(r.status, 0) << r.err;
    const Picture exit = picture("exit"), directories = picture("directories");
    EXPECT_TRUE(exit_focused(exit));
    EXPECT_FALSE(doom_focused(exit));
    EXPECT_TRUE(set_directories_focused(directories));
    EXPECT_FALSE(exit_focused(directories));
    EXPECT_TRUE(exit_focused(picture("exit_again")));
    EXPECT_FALSE(set_directories_focused(picture("exit_again")));
    EXPECT_TRUE(doom_focused(picture("doom")));
    EXPECT_TRUE(set_directories_focused(picture("back")));
}

TEST_F(MainMenu, PressesChooseWithoutMovingTheFocusAndScreensReturnToDoom) {
    load_driver("striker");
    // Outside every item: nothing. On Exit while DOOM has the focus: leaves.
    RunResult r = menu(click(600, 200) + shot("outside") + click(300, 375));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, closing_lines);
    const Picture outside = picture("outside");
    EXPECT_TRUE(doom_focused(outside));
    EXPECT_FALSE(exit_focused(outside));

    // Dark Forces by a press, back with Esc; Heretic from the keys, back
    // with Cancel: the focus is on DOOM again each time.
    r = menu("key Down\n" + click(200, 230) + shot("dark") + "key Esc\n" + shot("from_dark") +
             "key Down Down Enter\n" + "key Esc\n" + shot("from_heretic") + "key Esc\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(picture("dark").outlined(19, 399, 610, 417, rgb::lightgray));  // the text field
    EXPECT_TRUE(doom_focused(picture("from_dark")));
    EXPECT_FALSE(label_white(picture("from_dark"), 128, 153));
    EXPECT_TRUE(doom_focused(picture("from_heretic")));
}

TEST_F(MainMenu, GraphicsFailuresEndBeforeAnythingIsDrawn) {
    const struct {
        const char* failure;
        int status;
        const char* message;
    } cases[] = {{"driver", 255, "\nCould not register driver"},
                 {"font", 254, "\nCould not register font"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.failure);
        ::setenv("VSDOS_BGI_FAIL", c.failure, 1);
        const RunResult r = menu("key Esc\n");
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.out, c.message);
        EXPECT_FALSE(fs::exists(settings_path("doom")));
    }
}

}  // namespace
}  // namespace menu_test
