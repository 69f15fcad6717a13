// Leaving vsmenu without its Exit: a termination signal or a closed window
// cancels the screen that is open and then leaves as Exit does, saving what
// was confirmed.
#include <signal.h>

#include "menu/game_settings.h"
#include "menu/settings_file.h"
#include "tests/common/xvfb.h"
#include "tests/menu/menu_rig.h"

namespace menu_test {
namespace {

class Leaving : public MenuRig {
  protected:
    void TearDown() override {
        xserver_.stop();
        ::unsetenv("DISPLAY");
        ::unsetenv("ASAN_OPTIONS");
    }

    // The menu started on `script`; it ends in a shot named "ready" and a
    // long wait, during which the test makes the player leave.
    vstest::Process start_menu(const std::string& script) {
        const fs::path path = root() / "out" / "leaving.txt";
        write_file(path, script + shot("ready") + "wait 100000000\n");
        fs::remove(root() / "ready.png");
        ::setenv("VSDOS_INPUT", path.c_str(), 1);
        return start({VSMENU_PATH}, work_dir());
    }

    vstest::PrivateXServer xserver_;
};

// DOOM's Forward raised from 25 to 30 and confirmed with OK; then a screen
// left open with a change of its own.
const std::string confirmed = "key Enter\nkey Right ShiftTab ShiftTab ShiftTab Enter\n";
const std::string setup_open = "key Enter\nkey Right\n";                        // Forward 35
const std::string directories_open = "key Up Up Enter\nkey Tab Tab\ntype X\n";  // DOOM's field

std::string confirmed_doom() {
    menu::GameSettings doom = menu::default_game_settings[menu::game_index(menu::Game::doom)];
    doom.forward_medium_speed = 30;
    return menu::new_settings_text(doom);
}

TEST_F(Leaving, ATerminationSignalLeavesAsExitDoes) {
    const struct {
        int signal;
        const char* name;
        std::string open;
    } cases[] = {{SIGTERM, "SIGTERM", setup_open},
                 {SIGINT, "SIGINT", directories_open},
                 {SIGHUP, "SIGHUP", setup_open}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(settings_path("doom"));
        vstest::Process menu = start_menu(confirmed + c.open);
        ASSERT_TRUE(menu.wait_for_file(root() / "ready.png"));
        ::kill(menu.pid(), c.signal);
        const RunResult r = menu.wait();
        EXPECT_EQ(r.status, 128 + c.signal) << r.err;
        EXPECT_EQ(r.out, closing_lines);
        EXPECT_NE(r.err.find("vsmenu: " + std::string(c.name) + " received; leaving the program"),
                  std::string::npos)
            << r.err;
        EXPECT_EQ(settings("doom"), confirmed_doom());
    }
}

// In a window: closing it, or a signal, which is said as such.
TEST_F(Leaving, InAWindowClosingItOrASignalLeavesAsExitDoes) {
    if (!xserver_.start())
        GTEST_SKIP() << "Xvfb is not available";
    ::setenv("DISPLAY", xserver_.display().c_str(), 1);
    ::setenv("VSDOS_VIDEO", "sdl", 1);
    ::setenv("VSDOS_SCALE", "1", 1);
    ::setenv("ASAN_OPTIONS", "detect_leaks=0", 1);  // the window system's libraries leak at exit
    const struct {
        int signal;  // 0: the window is closed
        int status;
        const char* said;
    } cases[] = {{0, 0, "vsmenu: the window was closed; leaving the program"},
                 {SIGTERM, 128 + SIGTERM, "vsmenu: SIGTERM received; leaving the program"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.said);
        fs::remove(settings_path("doom"));
        vstest::Process menu = start_menu(confirmed + setup_open);
        ASSERT_TRUE(menu.wait_for_file(root() / "ready.png"));
        if (c.signal == 0)
            EXPECT_EQ(run({WINDOW_CONTROL_PATH, "close", "vsmenu"}, root()).status, 0);
        else
            ::kill(menu.pid(), c.signal);
        const RunResult r = menu.wait();
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_EQ(r.out, closing_lines);
        EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
        EXPECT_EQ(settings("doom"), confirmed_doom());
    }
}

}  // namespace
}  // namespace menu_test
