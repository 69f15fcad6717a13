// The demo program in both displays: the window (under a private X server)
// shows the same pixels as the headless framebuffer, scaled in whatever size
// the window is given, scripts drive it to its end, and its idle screen loop
// stays cheap.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/common/process.h"
#include "tests/common/temp_dir.h"
#include "tests/common/xvfb.h"
#include "tests/graphics/png_read.h"

namespace {

std::string read_file(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class Demo : public ::testing::Test {
  protected:
    void SetUp() override { dir_ = temp_.path().string(); }

    // Starts a private X server; false when Xvfb is not installed.
    bool start_xvfb(const std::string& screen = "1280x1024x24") {
        if (!xserver_.start(screen))
            return false;
        display_ = xserver_.display();
        return true;
    }

    // Runs the demo with `script`; gives its exit status.
    int run(const std::string& video, const std::string& script, const std::string& name,
            const std::string& more_env = "") {
        const std::string script_path = dir_ + "/" + name + ".txt";
        std::ofstream(script_path) << script;
        std::string command = "cd '" + dir_ + "' && env -u WAYLAND_DISPLAY" +
                              (display_.empty() ? " -u DISPLAY" : " DISPLAY=" + display_) +
                              // The window system's libraries leak a little at exit.
                              (video == "sdl" ? " ASAN_OPTIONS=detect_leaks=0" : "") +
                              " VSDOS_MACHINE='" + dir_ + "/machine' VSDOS_VIDEO=" + video +
                              " VSDOS_SCALE=2 VSDOS_INPUT='" + script_path +
                              "' VSDOS_SCREENSHOT='" + dir_ + "/" + name + "_end.png' " + more_env;
        command += " '" GRAPHICS_DEMO_PATH "' >'" + dir_ + "/" + name + ".out' 2>'" + dir_ + "/" +
                   name + ".err'";
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // Starts the demo in a window of the private X server with `script`
    // and the variables `env`.
    vstest::Process start_in_window(const std::string& script, const vstest::Args& env) {
        const std::string script_path = dir_ + "/window_script.txt";
        std::ofstream(script_path) << script;
        vstest::Args args = {"/usr/bin/env",
                             "-u",
                             "WAYLAND_DISPLAY",
                             "-u",
                             "VSDOS_SCREENSHOT",
                             "-u",
                             "VSDOS_FULLSCREEN",
                             "DISPLAY=" + display_,
                             "ASAN_OPTIONS=detect_leaks=0",  // the window system's libraries
                             "VSDOS_VIDEO=sdl",
                             "VSDOS_SCALE=1",
                             "VSDOS_MACHINE=" + dir_ + "/machine",
                             "VSDOS_INPUT=" + script_path};
        args.insert(args.end(), env.begin(), env.end());
        args.push_back(GRAPHICS_DEMO_PATH);
        return runner_.start(args, dir_);
    }

    // Runs `window_control ACTION graphics_demo ...`; gives its status.
    int control(const vstest::Args& action) {
        vstest::Args args = {"/usr/bin/env", "DISPLAY=" + display_, WINDOW_CONTROL_PATH,
                             action.at(0), "graphics_demo"};
        args.insert(args.end(), action.begin() + 1, action.end());
        return runner_.run(args).status;
    }

    std::string output(const std::string& name) { return read_file(dir_ + "/" + name + ".out"); }
    std::string errors(const std::string& name) { return read_file(dir_ + "/" + name + ".err"); }

    TempDir temp_;
    std::string dir_;
    std::string display_;
    vstest::PrivateXServer xserver_;
    vstest::ProcessRunner runner_{temp_.path() / "runs"};
};

struct Shot {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;
    explicit Shot(const std::string& path) : pixels(read_png(path, width, height)) {}
    std::uint32_t at(int x, int y) const { return pixels[std::size_t(y) * width + x]; }
    // Whether every pixel of the rectangle (inclusive corners) is `rgb`.
    bool all_of(int x1, int y1, int x2, int y2, std::uint32_t rgb) const {
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x)
                if (at(x, y) != rgb)
                    return false;
        return true;
    }
    // The pixels of `screen` (640x480) each shown as a `scale` square from
    // (left, top): the count of window pixels that differ.
    std::size_t differences_from(const Shot& screen, int left, int top, int scale) const {
        std::size_t differing = 0;
        for (int y = 0; y < 480 * scale; ++y)
            for (int x = 0; x < 640 * scale; ++x)
                differing += at(left + x, top + y) != screen.at(x / scale, y / scale);
        return differing;
    }
};

TEST_F(Demo, HeadlessScriptDrivesTheDemoAndItsEndIsReported) {
    EXPECT_EQ(run("headless", "key Up\nmouse 7 9\npress\nrelease\nkey Esc\n", "done"), 0);
    EXPECT_EQ(output("done").rfind("key 0 72\npress 7 9\nrelease 7 9\nkey 27\nloop cpu", 0), 0u)
        << output("done");
    EXPECT_FALSE(read_png(dir_ + "/done_end.png").empty());  // shot at closegraph

    EXPECT_EQ(run("headless", "key 65\n", "runs_out"), 3);
    EXPECT_EQ(output("runs_out"), "key 65\n");
    EXPECT_NE(errors("runs_out").find("has run out; ending the program (exit status 3)"),
              std::string::npos);
    EXPECT_FALSE(read_png(dir_ + "/runs_out_end.png").empty());
}

TEST_F(Demo, WindowShowsTheSamePixelsAsHeadless) {
    if (!start_xvfb())
        GTEST_SKIP() << "Xvfb is not available";
    ASSERT_EQ(run("sdl", "wait 30\nwindowshot window.png\nkey q\n", "sdl"), 0) << errors("sdl");
    ASSERT_EQ(run("headless", "shot headless.png\nkey q\n", "headless"), 0);
    const auto window = read_png(dir_ + "/window.png");
    const auto headless = read_png(dir_ + "/headless.png");
    ASSERT_EQ(window.size(), 640u * 480u);
    ASSERT_EQ(headless.size(), 640u * 480u);
    std::size_t differing = 0;
    for (std::size_t i = 0; i < window.size(); ++i) differing += window[i] != headless[i];
    EXPECT_EQ(differing, 0u);
    EXPECT_EQ(headless[0], 0x0000AAu);  // the blue background, from the palette
}

// The window is titled after the program. Made 1300x1000, it shows the
// screen at scale 2 in the middle with black bars; its screenshot of the
// screen is the headless one, and a click lands on the screen pixel it was
// seen on.
TEST_F(Demo, AResizedWindowScalesTheScreenAndMapsClicksBack) {
    if (!start_xvfb())
        GTEST_SKIP() << "Xvfb is not available";
    ASSERT_EQ(run("headless", "shot headless.png\nkey q\n", "headless"), 0);
    vstest::Process demo = start_in_window("shot " + dir_ +
                                               "/ready.png\nwait 1500\n"
                                               "wholewindowshot whole.png\nwindowshot screen.png\n",
                                           {});
    ASSERT_TRUE(demo.wait_for_file(dir_ + "/ready.png"));
    EXPECT_EQ(control({"size"}), 0);  // found by its title
    ASSERT_EQ(control({"resize", "1300", "1000"}), 0);
    ASSERT_TRUE(demo.wait_for_file(dir_ + "/screen.png"));
    // Once the script is done, the window's mouse is taken: the middle of
    // screen pixel (100, 150) at scale 2 behind the 10 and 20 pixel bars.
    EXPECT_EQ(control({"click", "211", "321"}), 0);
    EXPECT_EQ(demo.line(), "press 100 150");
    EXPECT_EQ(demo.line(), "release 100 150");
    EXPECT_EQ(control({"close"}), 0);
    EXPECT_EQ(demo.wait().status, 3);

    const Shot headless(dir_ + "/headless.png"), whole(dir_ + "/whole.png"),
        screen(dir_ + "/screen.png");
    ASSERT_EQ(whole.width, 1300);
    ASSERT_EQ(whole.height, 1000);
    EXPECT_TRUE(whole.all_of(0, 0, 1299, 19, rgb::black));
    EXPECT_TRUE(whole.all_of(0, 980, 1299, 999, rgb::black));
    EXPECT_TRUE(whole.all_of(0, 0, 9, 999, rgb::black));
    EXPECT_TRUE(whole.all_of(1290, 0, 1299, 999, rgb::black));
    EXPECT_EQ(whole.differences_from(headless, 10, 20, 2), 0u);
    ASSERT_EQ(screen.width, 640);
    EXPECT_EQ(screen.pixels, headless.pixels);
}

// VSDOS_FULLSCREEN=1 starts on the whole 1280x1024 screen, and Alt+Enter
// goes there from a window (and is no key for the program), as a window
// manager carries it out: the screen at scale 2 between bars of 32 rows.
TEST_F(Demo, FullscreenByTheVariableOrByAltEnter) {
    if (!start_xvfb())
        GTEST_SKIP() << "Xvfb is not available";
    ASSERT_EQ(run("headless", "shot headless.png\nkey q\n", "headless"), 0);
    const Shot headless(dir_ + "/headless.png");
    vstest::Process manager = runner_.start({"/usr/bin/env", "DISPLAY=" + display_,
                                             WINDOW_CONTROL_PATH, "fullscreen", "graphics_demo"});
    ASSERT_EQ(manager.line(), "ready");
    const std::string script =
        "shot " + dir_ + "/ready.png\nwait 2500\nwholewindowshot whole.png\nkey q\n";
    for (const bool by_variable : {true, false}) {
        SCOPED_TRACE(by_variable ? "VSDOS_FULLSCREEN=1" : "Alt+Enter");
        // The window manager stand-in resizes the window, and the program
        // redraws it, in their own time: on a loaded machine a run may end
        // before they have, so a run is tried again (at most three times)
        // until its window shows the screen whole.
        for (int attempt = 1;; ++attempt) {
            std::filesystem::remove(dir_ + "/ready.png");
            vstest::Process demo = start_in_window(
                script, by_variable ? vstest::Args{"VSDOS_FULLSCREEN=1"} : vstest::Args{});
            ASSERT_TRUE(demo.wait_for_file(dir_ + "/ready.png"));
            if (!by_variable) {
                EXPECT_EQ(control({"alt-enter"}), 0);
            }
            const vstest::RunResult r = demo.wait();
            EXPECT_EQ(r.status, 0) << r.err;
            EXPECT_EQ(r.out.rfind("key 113\nloop cpu", 0), 0u) << r.out;
            const Shot tried(dir_ + "/whole.png");
            const bool shown_whole = tried.width == 1280 && tried.height == 1024 &&
                                     tried.all_of(0, 0, 1279, 31, rgb::black) &&
                                     tried.all_of(0, 992, 1279, 1023, rgb::black) &&
                                     tried.differences_from(headless, 0, 32, 2) == 0;
            if (attempt == 3 || shown_whole)
                break;
        }
        const Shot whole(dir_ + "/whole.png");
        ASSERT_EQ(whole.width, 1280);
        ASSERT_EQ(whole.height, 1024);
        EXPECT_TRUE(whole.all_of(0, 0, 1279, 31, rgb::black));
        EXPECT_TRUE(whole.all_of(0, 992, 1279, 1023, rgb::black));
        EXPECT_EQ(whole.differences_from(headless, 0, 32, 2), 0u);
    }
}

// A fallback of the host side is named on standard error, with what is used.
TEST_F(Demo, FallbacksAreNamedOnStandardError) {
    EXPECT_EQ(run("sdl", "key q\n", "no_display"), 0);
    EXPECT_EQ(
        errors("no_display"),
        "graphics_demo: VSDOS_VIDEO=sdl, but neither DISPLAY nor WAYLAND_DISPLAY is set; drawing "
        "headless\n");
    EXPECT_EQ(output("no_display").find("graphics_demo:"), std::string::npos);
    if (!start_xvfb())
        GTEST_SKIP() << "Xvfb is not available";
    // The private server's 1280x1024 screen fits a scale of 1.
    for (const char* scale : {"0", "17", "2x"}) {
        ASSERT_EQ(run("sdl", "key q\n", "scale", std::string("VSDOS_SCALE=") + scale), 0);
        EXPECT_EQ(errors("scale"), std::string("graphics_demo: VSDOS_SCALE=") + scale +
                                       " is not a whole number 1 to 16; using 1\n");
    }
    // A scale the screen cannot hold is lowered to the largest it can.
    ASSERT_EQ(run("sdl", "wholewindowshot big.png\nkey q\n", "scale", "VSDOS_SCALE=3"), 0);
    EXPECT_EQ(errors("scale"),
              "graphics_demo: VSDOS_SCALE=3 is larger than the screen (1280x1024); using 2\n");
    int width = 0, height = 0;
    EXPECT_FALSE(read_png(dir_ + "/big.png", width, height).empty());
    EXPECT_EQ(width, 1280);
    EXPECT_EQ(height, 960);
    ASSERT_EQ(run("sdl", "key q\n", "fullscreen", "VSDOS_FULLSCREEN=yes"), 0);
    EXPECT_EQ(errors("fullscreen"),
              "graphics_demo: VSDOS_FULLSCREEN=yes is neither 0 nor 1; using a window\n");
}

// A VSDOS_SCALE that is no whole number 1 to 16 gives the default scale, the
// largest that fits nine tenths of the desktop: 2 on a 1920x1080 screen.
TEST_F(Demo, ABadScaleGivesTheDefaultScale) {
    if (!start_xvfb("1920x1080x24"))
        GTEST_SKIP() << "Xvfb is not available";
    for (const char* scale : {"0", "abc", "17", ""}) {
        SCOPED_TRACE(scale);
        ASSERT_EQ(run("sdl", "wholewindowshot window.png\nkey q\n", "scale",
                      std::string("VSDOS_SCALE='") + scale + "'"),
                  0);
        EXPECT_EQ(errors("scale"), std::string("graphics_demo: VSDOS_SCALE=") + scale +
                                       " is not a whole number 1 to 16; using 2\n");
        int width = 0, height = 0;
        EXPECT_FALSE(read_png(dir_ + "/window.png", width, height).empty());
        EXPECT_EQ(width, 1280);
        EXPECT_EQ(height, 960);
    }
}

// A screenshot goes only to a regular file, which is created when missing:
// a FIFO (never waited on), a device or a directory is refused and said.
TEST_F(Demo, ScreenshotsGoOnlyToRegularFiles) {
    const std::string fifo = dir_ + "/fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string script = dir_ + "/shots.txt";
    std::ofstream(script) << "shot " << fifo << "\nwindowshot " << fifo << "\nshot /dev/null\nshot "
                          << dir_ << "\nshot " << dir_ << "/new.png\nkey q\n";
    vstest::ProcessRunner runner(dir_ + "/runs");
    const vstest::RunResult result =
        runner.run({"/usr/bin/env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY",
                    "VSDOS_VIDEO=headless", "VSDOS_MACHINE=" + dir_ + "/machine",
                    "VSDOS_INPUT=" + script, "VSDOS_SCREENSHOT=" + fifo, GRAPHICS_DEMO_PATH});
    EXPECT_EQ(result.status, 0);
    std::string expected;
    for (const std::string& refused : {fifo, fifo, std::string("/dev/null"), dir_, fifo})
        expected +=
            "graphics_demo: cannot write the screenshot " + refused + ": not a regular file\n";
    EXPECT_EQ(result.err, expected);
    EXPECT_TRUE(std::filesystem::is_fifo(fifo));
    EXPECT_EQ(read_png(dir_ + "/new.png").size(), 640u * 480u);
}

// A screenshot that cannot be written says why, as the call that failed
// said it: the kernel's memory file takes no picture, a missing directory
// takes no file.
TEST_F(Demo, AScreenshotThatCannotBeWrittenSaysWhy) {
    const std::string missing = dir_ + "/no/such.png";
    const std::string script = dir_ + "/shots.txt";
    std::ofstream(script) << "shot /proc/self/mem\nshot " << missing << "\nkey q\n";
    vstest::ProcessRunner runner(dir_ + "/runs");
    const vstest::RunResult result = runner.run(
        {"/usr/bin/env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "-u", "VSDOS_SCREENSHOT",
         "VSDOS_VIDEO=headless", "VSDOS_MACHINE=" + dir_ + "/machine", "VSDOS_INPUT=" + script,
         GRAPHICS_DEMO_PATH});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err,
              "graphics_demo: cannot write the screenshot /proc/self/mem (Input/output error)\n"
              "graphics_demo: cannot write the screenshot " +
                  missing + " (No such file or directory)\n");
}

// A window that cannot be opened on the display named is said in one line
// and ends the program with status 5 at once, with or without a script:
// no invisible run. Headless asked for stays headless.
TEST_F(Demo, AWindowThatCannotBeOpenedEndsTheProgram) {
    const std::string script = dir_ + "/leave.txt";
    std::ofstream(script) << "key q\n";
    // No server listens on the last display number, and nothing on Wayland
    // in a runtime directory of the test's own.
    const std::string no_x = "DISPLAY=:65535", no_wayland = "WAYLAND_DISPLAY=vs-no-compositor";
    struct Case {
        std::vector<std::string> env;
        int status;
        std::string named;  // the display the message names; empty: no message
    } cases[] = {
        {{no_x, "VSDOS_INPUT=" + script}, 5, no_x},
        {{no_x}, 5, no_x},
        {{no_x, "VSDOS_VIDEO=sdl", "VSDOS_INPUT=" + script}, 5, no_x},
        {{no_wayland, "VSDOS_INPUT=" + script}, 5, no_wayland},
        {{no_x, no_wayland, "VSDOS_VIDEO=sdl"}, 5, no_x + " or " + no_wayland},
        {{no_x, "VSDOS_VIDEO=headless", "VSDOS_INPUT=" + script}, 0, ""},
    };
    vstest::ProcessRunner runner(dir_ + "/runs");
    for (const Case& c : cases) {
        vstest::Args args = {"/usr/bin/env",
                             "-u",
                             "DISPLAY",
                             "-u",
                             "WAYLAND_DISPLAY",
                             "-u",
                             "VSDOS_VIDEO",
                             "-u",
                             "VSDOS_INPUT",
                             "-u",
                             "VSDOS_SCREENSHOT",
                             "XDG_RUNTIME_DIR=" + dir_,
                             "ASAN_OPTIONS=detect_leaks=0",  // the window system's libraries
                             "VSDOS_MACHINE=" + dir_ + "/machine"};
        args.insert(args.end(), c.env.begin(), c.env.end());
        args.push_back(GRAPHICS_DEMO_PATH);
        SCOPED_TRACE(testing::PrintToString(c.env));
        const vstest::RunResult result = runner.run(args);
        EXPECT_EQ(result.status, c.status) << result.err;
        if (c.named.empty()) {
            EXPECT_EQ(result.err, "");
            continue;
        }
        const std::string head = "graphics_demo: cannot open a window on " + c.named + " (";
        const std::string tail = "); ending the program (exit status 5)\n";
        EXPECT_EQ(result.err.rfind(head, 0), 0u) << result.err;
        EXPECT_TRUE(result.err.size() > head.size() + tail.size() && result.err.ends_with(tail) &&
                    result.err.find('\n') == result.err.size() - 1)
            << result.err;
        EXPECT_EQ(result.out, "");
    }
}

// The idle cost is a measurement, not a pass mark: it depends on the load of
// the machine the test runs on. The figure is recorded and printed; the test
// fails only when the loop does not run or reports no figure.
TEST_F(Demo, IdleWindowLoopReportsItsCpuUse) {
    if (!start_xvfb())
        GTEST_SKIP() << "Xvfb is not available";
    ASSERT_EQ(run("sdl", "wait 1500\nkey q\n", "idle"), 0) << errors("idle");
    const std::string out = output("idle");
    const std::size_t at = out.find("loop cpu ");
    ASSERT_NE(at, std::string::npos) << out;
    const double percent = std::strtod(out.c_str() + at + 9, nullptr);
    RecordProperty("idle_cpu_percent", std::to_string(percent));
    std::printf("idle window loop: %.1f %% of a core\n", percent);
}

}  // namespace
