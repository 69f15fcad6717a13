// mousedrv loads SDL only for what asks for a controller: the machine
// commands run without it, and a missing controller program is one line on
// the commands that need it.
#include <stdlib.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "tests/joystick/source_rig.h"

namespace joystick_test {
namespace {

class ControllerProgram : public SourceRig {
  protected:
    // With the libraries the dynamic loader loads reported on standard error.
    RunResult mousedrv_reporting_libraries(const Args& args) {
        ::setenv("LD_DEBUG", "libs", 1);
        RunResult r = mousedrv(args);
        ::unsetenv("LD_DEBUG");
        return r;
    }
};

int line_count(const std::string& text) {
    int lines = 0;
    for (char c : text) lines += c == '\n' ? 1 : 0;
    return lines;
}

TEST_F(ControllerProgram, OnlyTheControllerCommandsLoadSdl) {
    script("axis 1 -32768\n");
    struct Row {
        Args args;
        bool loads_sdl;
    };
    const Row rows[] = {
        {{"status"}, false},
        {{"load"}, false},
        {{"set", "pitch=-100"}, false},
        {{"status"}, false},
        {{"unload"}, false},
        {{"load", "--source", virtual_source()}, false},  // the source is another process
        {{"status"}, false},
        {{"joysticks"}, true},
        {{"watch", "--count", "1"}, true},
        {{"unload"}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.args.front() + (row.args.size() > 1 ? " " + row.args[1] : ""));
        const RunResult r = mousedrv_reporting_libraries(row.args);
        EXPECT_EQ(r.status, 0) << r.err;
        if (r.err.find("calling init:") == std::string::npos)
            GTEST_SKIP() << "the dynamic loader gives no LD_DEBUG report here";
        EXPECT_EQ(r.err.find("libSDL2") != std::string::npos, row.loads_sdl);
    }
}

// The window module (and SDL's video with it) only for `watch --window`
// with a window asked for: headless, the watch draws without it; with a
// display named where no server answers, the module loads and SDL says why
// no window opens.
TEST_F(ControllerProgram, OnlyTheWatchsWindowLoadsTheWindowModule) {
    script("axis 1 -32768\n");
    ::setenv("ASAN_OPTIONS", "detect_leaks=0", 1);  // the window system's libraries
    ::unsetenv("WAYLAND_DISPLAY");
    ::unsetenv("VSDOS_INPUT");
    struct Row {
        const char* video;    // VSDOS_VIDEO
        const char* display;  // DISPLAY, nullptr: unset
        Args args;
        int status;
        bool loads_module;
    };
    const Row rows[] = {
        {"headless", nullptr, {"watch", "--count", "1"}, 0, false},
        {"", ":65535", {"watch", "--count", "1", "--source", virtual_source()}, 0, false},
        {"headless", ":65535", {"watch", "--window", "--count", "1"}, 0, false},
        {"", ":65535", {"watch", "--window", "--count", "1"}, 5, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.video) + " " + row.args.back());
        ::setenv("VSDOS_VIDEO", row.video, 1);
        if (row.display != nullptr)
            ::setenv("DISPLAY", row.display, 1);
        else
            ::unsetenv("DISPLAY");
        const RunResult r = mousedrv_reporting_libraries(row.args);
        ::unsetenv("VSDOS_VIDEO");
        ::unsetenv("DISPLAY");
        EXPECT_EQ(r.status, row.status) << r.err;
        if (r.err.find("calling init:") == std::string::npos)
            GTEST_SKIP() << "the dynamic loader gives no LD_DEBUG report here";
        EXPECT_EQ(r.err.find("libvsuite-window") != std::string::npos, row.loads_module);
        if (row.status == 5) {
            EXPECT_NE(r.err.find("mousedrv: cannot open a window on DISPLAY=:65535 ("),
                      std::string::npos)
                << r.err;
            EXPECT_EQ(r.err.find("module cannot be loaded"), std::string::npos) << r.err;
        }
    }
    ::unsetenv("ASAN_OPTIONS");
}

TEST_F(ControllerProgram, WithoutItTheControllerCommandsSaySoAndTheRestWork) {
    // mousedrv alone, as if installed without the controller program.
    const fs::path alone = root() / "bin" / "mousedrv";
    fs::create_directories(alone.parent_path());
    fs::copy_file(MOUSEDRV_PATH, alone);
    script("axis 1 -32768\n");
    struct Row {
        Args args;
        int status;
        bool missing;  // says on one line that there is no controller support
    };
    const Row rows[] = {
        {{"joysticks"}, 1, true}, {{"watch", "--count", "1"}, 1, true},
        {{"map"}, 1, true},       {{"load", "--source", virtual_source()}, 1, true},
        {{"status"}, 0, false},   {{"set", "yaw=3"}, 0, false},
        {{"load"}, 0, false},     {{"unload"}, 0, false},
    };
    for (const Row& row : rows) {
        Args args = row.args;
        args.insert(args.begin(), alone.string());
        SCOPED_TRACE(args[1]);
        const RunResult r = run(args);
        EXPECT_EQ(r.status, row.status) << r.err;
        if (row.missing) {
            EXPECT_EQ(line_count(r.err), 1) << r.err;
            EXPECT_NE(r.err.find("mousedrv: "), std::string::npos) << r.err;
            EXPECT_NE(r.err.find("no controller support"), std::string::npos) << r.err;
        } else {
            EXPECT_EQ(r.err, "");
        }
    }
    // The failed source left the driver loaded with the simulated device.
    EXPECT_EQ(status_line("source: "), "");
}

TEST_F(ControllerProgram, AControllerProgramThatCannotStartIsNamed) {
    // Ends as the dynamic loader ends a program whose libraries are missing.
    const fs::path alone = root() / "bin" / "mousedrv";
    fs::create_directories(alone.parent_path());
    fs::copy_file(MOUSEDRV_PATH, alone);
    const fs::path program = root() / "lib" / "vsuite" / "mousedrv-controller";
    fs::create_directories(program.parent_path());
    std::ofstream(program) << "#!/bin/sh\nexit 127\n";
    fs::permissions(program, fs::perms::owner_all);
    script("axis 1 -32768\n");
    const RunResult r = run({alone.string(), "load", "--source", virtual_source()});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "mousedrv: cannot start the joystick source: no controller support: " +
                         program.string() +
                         " cannot start (is SDL 2 installed?); the simulated device serves\n");
    EXPECT_EQ(status_line("driver: "), "driver: loaded");
}

}  // namespace
}  // namespace joystick_test
