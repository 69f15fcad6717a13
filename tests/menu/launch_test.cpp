// Launch Game: the six files written, then the menu replaced by a
// stand-in vslaunch, which records its arguments: beside the menu first,
// then in the current directory, then on PATH.
#include "menu/game_settings.h"
#include "menu/settings_file.h"
#include "tests/menu/menu_rig.h"

namespace menu_test {
namespace {

class Launch : public MenuRig {
  protected:
    void SetUp() override {
        MenuRig::SetUp();
        path_ = ::getenv("PATH") != nullptr ? ::getenv("PATH") : "";
        const fs::path bin = root() / "bin";
        fs::create_directories(bin);
        write_file(bin / "vslaunch",
                   "#!/bin/sh\nfor a in \"$@\"; do printf '[%s]\\n' \"$a\"; done >'" +
                       (root() / "recorded").string() + "'\n");
        fs::permissions(bin / "vslaunch", fs::perms::owner_all);
        ::setenv("PATH", (bin.string() + ":" + path_).c_str(), 1);
    }
    void TearDown() override { ::setenv("PATH", path_.c_str(), 1); }

    std::string recorded() const { return launcher_test::read_text(root() / "recorded"); }

    std::string path_;
};

// From the Dark Forces screen, whose focus starts on Launch Game.
const std::string open_dark = "key Down Down Down Down Enter\n";

TEST_F(Launch, TheLauncherGetsTheGameTheWordsAndTheMenusArguments) {
    const struct {
        const char* name;
        std::string keys;  // on the Dark Forces screen before Launch Game
        Args menu_args;
        const char* expected;
    } cases[] = {
        {"empty line", "", {}, "[dark]\n"},
        {"two words",
         "key ShiftTab\ntype   two   words  \nkey Tab\n",
         {},
         "[dark]\n[two]\n[words]\n"},
        {"menu's arguments", "", {"-warp", "1 2"}, "[dark]\n[-warp]\n[1 2]\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(root() / "recorded");
        fs::remove_all(root() / "MOUSE");
        fs::create_directories(root() / "MOUSE");
        const RunResult r = menu(open_dark + c.keys + "key Enter\n", c.menu_args);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(recorded(), c.expected);
        // All six were written first, the typed line as it was typed.
        menu::GameSettings dark = menu::default_game_settings[menu::game_index(menu::Game::dark)];
        if (!c.keys.empty())
            menu::set_field_text(dark.alternate, "  two   words  ");
        EXPECT_EQ(settings("dark"), menu::new_settings_text(dark));
        EXPECT_TRUE(fs::exists(settings_path("duke3d")));
    }
}

TEST_F(Launch, APressOnLaunchGameWhileEditingKeepsTheText) {
    load_driver("striker");
    const RunResult r = menu(
        "key Down Down\n" + std::string("key Enter\n") +
            "key ShiftTab ShiftTab ShiftTab ShiftTab ShiftTab\ntype -warp 3\n" + click(100, 450),
        {"extra"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(recorded(), "[heretic]\n[-warp]\n[3]\n[extra]\n");
    EXPECT_NE(settings("heretic").find("alternate = -warp 3\n"), std::string::npos);
}

TEST_F(Launch, BesideTheMenuComesFirstThenTheCurrentDirectoryThenPath) {
    // A copy of the menu in a folder of its own, to have something beside it.
    const fs::path install = root() / "install";
    fs::create_directories(install);
    fs::copy_file(VSMENU_PATH, install / "vsmenu");
    const auto stand_in = [this](const fs::path& path, const std::string& tag) {
        write_file(path, "#!/bin/sh\necho " + tag + " >'" + (root() / "recorded").string() + "'\n");
        fs::permissions(path, fs::perms::owner_all);
    };
    stand_in(install / "vslaunch", "beside");
    stand_in(work_dir() / "vslaunch", "here");
    const fs::path script = root() / "launch.txt";
    write_file(script, open_dark + "key Enter\n");
    ::setenv("VSDOS_INPUT", script.c_str(), 1);
    for (const char* expected : {"beside\n", "here\n", "[dark]\n"}) {
        SCOPED_TRACE(expected);
        fs::remove(root() / "recorded");
        const RunResult r = run({(install / "vsmenu").string()}, work_dir());
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(recorded(), expected);
        // Take away the one that was found.
        fs::remove(std::string(expected) == "beside\n" ? install / "vslaunch"
                                                       : work_dir() / "vslaunch");
    }
}

// Not beside the menu, not here, not on PATH, or not startable: said on
// standard error, status 127, the files written before.
TEST_F(Launch, ALauncherThatCannotBeStartedIsSaid) {
    ::setenv("PATH", (root() / "nowhere").c_str(), 1);
    RunResult r = menu(open_dark + "key Enter\n");
    EXPECT_EQ(r.status, 127);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "vsmenu: cannot start vslaunch: No such file or directory\n");
    EXPECT_TRUE(fs::exists(settings_path("dark")));

    write_file(work_dir() / "vslaunch", "not a program\n");  // not executable
    r = menu(open_dark + "key Enter\n");
    EXPECT_EQ(r.status, 127);
    EXPECT_EQ(r.err, "vsmenu: cannot start vslaunch: Permission denied\n");
}

// A file that cannot be written is named on standard error before the
// launcher takes over; when the launcher cannot be started either, the
// status says so.
TEST_F(Launch, AnUnwrittenFileIsNamedBeforeTheLauncherStarts) {
    fs::create_directories(settings_path("doom"));
    const std::string line = "vsmenu: cannot write C:\\MOUSE\\doom.ini: it is a directory\n";
    RunResult r = menu(open_dark + "key Enter\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, line);
    EXPECT_EQ(recorded(), "[dark]\n");

    ::setenv("PATH", (root() / "nowhere").c_str(), 1);
    r = menu(open_dark + "key Enter\n");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, line + "vsmenu: cannot start vslaunch: No such file or directory\n");
}

}  // namespace
}  // namespace menu_test
