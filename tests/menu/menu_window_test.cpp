// The menu in a window under a private X server shows the same main menu as
// headless, is left with Esc as there, and reports what it costs when idle.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "tests/common/xvfb.h"
#include "tests/menu/menu_rig.h"

namespace menu_test {
namespace {

class MenuWindow : public MenuRig {
  protected:
    void TearDown() override {
        xserver_.stop();
        ::unsetenv("DISPLAY");
        ::unsetenv("ASAN_OPTIONS");
    }

    // Starts a private X server; false when Xvfb is not installed.
    bool start_xvfb() {
        if (!xserver_.start())
            return false;
        ::setenv("DISPLAY", xserver_.display().c_str(), 1);
        return true;
    }

    vstest::PrivateXServer xserver_;
};

TEST_F(MenuWindow, WindowShowsTheMainMenuAsHeadless) {
    ASSERT_EQ(menu(shot("headless") + "key Esc\n").status, 0);
    if (!start_xvfb())
        GTEST_SKIP() << "Xvfb is not available";
    ::setenv("VSDOS_VIDEO", "sdl", 1);
    ::setenv("VSDOS_SCALE", "1", 1);
    ::setenv("ASAN_OPTIONS", "detect_leaks=0", 1);  // the window system's libraries leak at exit
    const std::string windowshot = "windowshot " + (root() / "window.png").string() + "\n";
    const RunResult r = menu("wait 30\n" + windowshot + "key Esc\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, closing_lines);
    const auto window = read_png((root() / "window.png").string());
    const auto headless = read_png((root() / "headless.png").string());
    ASSERT_EQ(window.size(), 640u * 480u);
    ASSERT_EQ(headless.size(), 640u * 480u);
    std::size_t differing = 0;
    for (std::size_t i = 0; i < window.size(); ++i) differing += window[i] != headless[i];
    EXPECT_EQ(differing, 0u);
}

// The menu in a window, idle for a few seconds: its CPU use, start-up
// included, is recorded and printed, not held to a pass mark (it depends on
// the load of the machine the test runs on).
TEST_F(MenuWindow, IdleMenuReportsItsCpuUse) {
    if (!start_xvfb())
        GTEST_SKIP() << "Xvfb is not available";
    ::setenv("VSDOS_VIDEO", "sdl", 1);
    ::setenv("VSDOS_SCALE", "1", 1);
    ::setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
    const auto cpu_seconds = [] {
        rusage usage{};
        ::getrusage(RUSAGE_CHILDREN, &usage);
        return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
               static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    };
    const double cpu_before = cpu_seconds();
    const auto wall_before = std::chrono::steady_clock::now();
    const RunResult r = menu("wait 3000\nkey Esc\n");
    const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - wall_before;
    ASSERT_EQ(r.status, 0) << r.err;
    const double percent = 100.0 * (cpu_seconds() - cpu_before) / wall.count();
    RecordProperty("idle_cpu_percent", std::to_string(percent));
    std::printf("menu in a window, mostly idle: %.1f %% of a core over %.2f s, start-up included\n",
                percent, wall.count());
}

}  // namespace
}  // namespace menu_test
