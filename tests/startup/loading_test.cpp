// What the programs load: a run without a window loads neither SDL nor the
// window module, and libpng only with the PNG module once it writes a
// screenshot; a window asked for loads the window module, and a module or a
// library of it that is missing is named on standard error. The dynamic
// loader lists what it maps (LD_DEBUG=files).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/common/driver_commands.h"
#include "tests/common/test_machine.h"

namespace {

namespace fs = std::filesystem;

class Loading : public ::testing::Test {
  protected:
    void SetUp() override {
        vstest::load_driver(machine_, MOUSEDRV_PATH);
        std::ofstream(script_) << "# no steps: the first key test finds the script run out\n";
    }
    void TearDown() override { machine_.run({MOUSEDRV_PATH, "unload"}, machine_.root()); }

    // Runs `args` under `env` (on top of a clean display environment), the
    // dynamic loader writing what it maps into files named after `name`.
    vstest::RunResult run(const std::string& name, const vstest::Args& env,
                          const vstest::Args& args) {
        vstest::Args command = {"/usr/bin/env",
                                "-u",
                                "DISPLAY",
                                "-u",
                                "WAYLAND_DISPLAY",
                                "-u",
                                "VSDOS_VIDEO",
                                "-u",
                                "VSDOS_SCREENSHOT",
                                "HOME=" + machine_.root().string(),
                                "XDG_RUNTIME_DIR=" + machine_.root().string(),
                                "ASAN_OPTIONS=detect_leaks=0",  // the window system's libraries
                                "VSDOS_INPUT=" + script_.string(),
                                "LD_DEBUG=files",
                                "LD_DEBUG_OUTPUT=" + (machine_.root() / ("ld_" + name)).string()};
        command.insert(command.end(), env.begin(), env.end());
        command.insert(command.end(), args.begin(), args.end());
        return machine_.run(command, machine_.root());
    }

    // All that the dynamic loader wrote for the run `name` (one file a
    // process).
    std::string loaded(const std::string& name) const {
        std::string text;
        for (const fs::directory_entry& entry : fs::directory_iterator(machine_.root()))
            if (entry.path().filename().string().rfind("ld_" + name + ".", 0) == 0)
                text += vstest::read_text(entry.path());
        return text;
    }

    vstest::TestMachine machine_;
    fs::path script_ = machine_.root() / "leave_at_once.txt";
};

const std::string no_x = "DISPLAY=:65535";

TEST_F(Loading, RunsWithoutAWindowOrScreenshotLoadNeitherSdlNorLibpng) {
    struct Case {
        std::string name;
        vstest::Args env, args;
        int status;
    } cases[] = {
        {"vsmenu_headless", {"VSDOS_VIDEO=headless", no_x}, {VSMENU_PATH}, 3},
        {"vsmenu_no_display", {}, {VSMENU_PATH}, 3},
        {"padcp_headless", {"VSDOS_VIDEO=headless", no_x}, {PADCP_PATH}, 3},
        {"padcp_no_display", {}, {PADCP_PATH}, 3},
        {"demo_headless", {"VSDOS_VIDEO=headless", no_x}, {GRAPHICS_DEMO_PATH}, 3},
        {"demo_sdl_without_display", {"VSDOS_VIDEO=sdl"}, {GRAPHICS_DEMO_PATH}, 3},
        {"vsdos", {no_x}, {VSDOS_PATH, "vector", "0x33"}, 0},
        {"vslaunch", {no_x}, {VSLAUNCH_PATH, "--version"}, 0},
        {"vsrun", {no_x}, {VSRUN_PATH, "--version"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const vstest::RunResult result = run(c.name, c.env, c.args);
        EXPECT_EQ(result.status, c.status) << result.err;
        const std::string files = loaded(c.name);
        ASSERT_NE(files.find("libstdc++"), std::string::npos) << "no loader output";
        EXPECT_EQ(files.find("libSDL2"), std::string::npos) << files;
        EXPECT_EQ(files.find("libvsuite-window"), std::string::npos) << files;
        EXPECT_EQ(files.find("libpng"), std::string::npos) << files;
    }
}

TEST_F(Loading, AScreenshotLoadsThePngModuleAlone) {
    const fs::path shot = machine_.root() / "end.png";
    const vstest::RunResult result =
        run("demo_shot", {"VSDOS_VIDEO=headless", "VSDOS_SCREENSHOT=" + shot.string()},
            {GRAPHICS_DEMO_PATH});
    EXPECT_EQ(result.status, 3) << result.err;
    EXPECT_TRUE(fs::is_regular_file(shot));
    const std::string files = loaded("demo_shot");
    EXPECT_NE(files.find("libvsuite-png.so"), std::string::npos) << files;
    EXPECT_NE(files.find("libpng16"), std::string::npos) << files;
    EXPECT_EQ(files.find("libSDL2"), std::string::npos) << files;
}

// With a display named where no server answers, each drawing program loads
// the module (every symbol it takes from the program is there) and ends
// with SDL's reason, not the loader's.
TEST_F(Loading, AWindowAskedForLoadsTheModule) {
    for (const char* program : {VSMENU_PATH, PADCP_PATH, GRAPHICS_DEMO_PATH}) {
        const std::string name = fs::path(program).filename().string();
        SCOPED_TRACE(name);
        const vstest::RunResult result = run(name, {no_x}, {program});
        EXPECT_EQ(result.status, 5) << result.err;
        EXPECT_EQ(result.err.rfind(name + ": cannot open a window on " + no_x + " (", 0), 0u)
            << result.err;
        EXPECT_EQ(result.err.find("module"), std::string::npos) << result.err;
        const std::string files = loaded(name);
        EXPECT_NE(files.find("libvsuite-window.so"), std::string::npos) << files;
        EXPECT_NE(files.find("libSDL2"), std::string::npos) << files;
    }
}

// A program away from the build tree looks for the modules in lib/vsuite
// beside its bin folder. Without the window module, or with one whose
// library is missing, a window asked for ends the program as any window
// that cannot open does, naming what is missing; headless it runs as
// before, and a screenshot it cannot write without the PNG module is named
// as any screenshot that cannot be written.
TEST_F(Loading, AMissingModuleOrLibraryIsNamed) {
    const fs::path bin = machine_.root() / "prefix" / "bin";
    const fs::path modules = (bin / VS_MODULE_DIR_FROM_PROGRAMS).lexically_normal();
    fs::create_directories(bin);
    const fs::path demo = bin / "graphics_demo";
    fs::copy_file(GRAPHICS_DEMO_PATH, demo);

    const fs::path shot = machine_.root() / "end.png";
    const vstest::RunResult headless =
        run("copy_headless", {"VSDOS_VIDEO=headless", "VSDOS_SCREENSHOT=" + shot.string()}, {demo});
    EXPECT_EQ(headless.status, 3);
    EXPECT_NE(headless.err.find(
                  "graphics_demo: cannot write the screenshot " + shot.string() +
                  " (the PNG module cannot be loaded: " + (modules / "libvsuite-png.so").string() +
                  ": cannot open shared object file: No such file or directory)\n"),
              std::string::npos)
        << headless.err;
    EXPECT_FALSE(fs::exists(shot));

    struct Case {
        std::string name;
        const char* module;  // copied in as the window module; nullptr: none
        std::string missing;
    } cases[] = {
        {"no_module", nullptr, (modules / "libvsuite-window.so").string()},
        {"no_library", NEEDS_ABSENT_LIBRARY_PATH, "libvs_absent_library.so"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.module != nullptr) {
            fs::create_directories(modules);
            fs::copy_file(c.module, modules / "libvsuite-window.so");
        }
        const vstest::RunResult result = run(c.name, {no_x}, {demo});
        EXPECT_EQ(result.status, 5) << result.err;
        const std::string expected = "graphics_demo: cannot open a window on " + no_x +
                                     " (the window module cannot be loaded: " + c.missing +
                                     ": cannot open shared object file: No such file or "
                                     "directory); ending the program (exit status 5)\n";
        EXPECT_EQ(result.err, expected);
    }
}

}  // namespace
