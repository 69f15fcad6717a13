// The menu in a window under a private X server shows the same main menu as
// headless, and is left with Esc as there.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/menu/menu_rig.h"

namespace menu_test {
namespace {

class MenuWindow : public MenuRig {
  protected:
    void TearDown() override {
        if (xvfb_pid_ > 0) {
            ::kill(xvfb_pid_, SIGTERM);
            ::waitpid(xvfb_pid_, nullptr, 0);
        }
        ::unsetenv("DISPLAY");
        ::unsetenv("ASAN_OPTIONS");
    }

    // Starts a private X server; false when Xvfb is not installed.
    bool start_xvfb() {
        if (std::system("command -v Xvfb >/dev/null 2>&1") != 0)
            return false;
        int fds[2];
        if (::pipe(fds) != 0)
            return false;
        xvfb_pid_ = ::fork();
        if (xvfb_pid_ == 0) {
            ::close(fds[0]);
            const std::string fd = std::to_string(fds[1]);
            ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24",
                     "-nolisten", "tcp", "-nolisten", "unix", "-noreset",
                     static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(fds[1]);
        std::string number;
        char c = 0;
        while (::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        ::close(fds[0]);
        if (number.empty())
            return false;
        ::setenv("DISPLAY", (":" + number).c_str(), 1);
        return true;
    }

    pid_t xvfb_pid_ = -1;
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

}  // namespace
}  // namespace menu_test
