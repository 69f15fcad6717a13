// padcp as a real process, run through its task screens by an input script
// with a scripted device: what the screens showed, what the driver was given,
// and that the driver starts with it after a reload.
#include <stdlib.h>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "tests/common/driver_commands.h"
#include "tests/common/test_machine.h"
#include "tests/graphics/png_read.h"

namespace {

namespace fs = std::filesystem;

class PadcpTasks : public ::testing::Test {
  protected:
    void SetUp() override {
        ::setenv("VSDOS_VIDEO", "headless", 1);
        ::setenv("VSDOS_DRIVE_Z", "/", 1);
        ::unsetenv("VSDOS_SCREENSHOT");
        ASSERT_NO_FATAL_FAILURE(vstest::load_driver(machine_, MOUSEDRV_PATH));
    }
    void TearDown() override { machine_.run({MOUSEDRV_PATH, "unload"}); }

    vstest::RunResult padcp(const std::string& steps) {
        const fs::path script = machine_.root() / "steps.txt";
        std::ofstream(script) << steps;
        ::setenv("VSDOS_INPUT", script.c_str(), 1);
        vstest::RunResult r = machine_.run({PADCP_PATH});
        ::unsetenv("VSDOS_INPUT");
        return r;
    }
    std::string status_line(const std::string& prefix) {
        std::istringstream lines(machine_.run({MOUSEDRV_PATH, "status"}).out);
        for (std::string line; std::getline(lines, line);)
            if (line.starts_with(prefix))
                return line;
        return "";
    }
    fs::path shot(const char* name) const { return machine_.root() / name; }

    vstest::TestMachine machine_;
};

TEST_F(PadcpTasks, SettingsMadeInThePanelSurviveADriverReload) {
    std::ofstream(machine_.cmouse_dir() / "mousedrv.ini")
        << "[VorlanStriker]\r\n6DSensitivityYaw=100\r\n6DButtonMapTrigger=00000001\r\n"
           "6DButtonMapTop=00000010\r\n6DButtonMapThumb=00000100\r\n"
           "6DButtonMapSmallTop=00001000\r\n\r\n";
    const vstest::RunResult r = padcp(
        // Calibrate and Test, the device at rest but for two buttons.
        "key Enter\n"
        "device buttons=5\n"
        "wait 3\n"
        "shot " +
        shot("calibrate.png").string() +
        "\n"
        "key Esc\n"
        // Change Spinner Sensitivity: 100 -> 130, OK.
        "key Tab Enter Right Right Right\n"
        "shot " +
        shot("sensitivity.png").string() +
        "\n"
        "key Enter\n"
        // Change Button Mapping: Trigger and Top swapped, OK.
        "key Tab Tab Enter Right Down Left\n"
        "shot " +
        shot("mapping.png").string() +
        "\n"
        "key Up Up Up Up Enter\n"
        // The main screen's OK writes the file.
        "key Tab Tab Tab Enter\n");
    ASSERT_EQ(r.status, 0) << r.err;

    const auto calibrate = read_png(shot("calibrate.png").string());
    ASSERT_EQ(calibrate.size(), 640u * 480u);
    EXPECT_EQ(calibrate[219 * 640 + 280], rgb::red);      // the stick at rest on the centre point
    EXPECT_EQ(calibrate[364 * 640 + 365], rgb::magenta);  // indicator 1 (Trigger, 0x04) lit
    EXPECT_EQ(calibrate[364 * 640 + 427], rgb::magenta);  // indicator 2 (Top, 0x01) lit
    const auto sensitivity = read_png(shot("sensitivity.png").string());
    ASSERT_EQ(sensitivity.size(), 640u * 480u);
    EXPECT_EQ(sensitivity[195 * 640 + 120 + 129], rgb::red);  // 399 * 130 / 400 = 129.675
    EXPECT_NE(sensitivity[195 * 640 + 120 + 130], rgb::red);
    const auto mapping = read_png(shot("mapping.png").string());
    ASSERT_EQ(mapping.size(), 640u * 480u);
    EXPECT_EQ(mapping[104 * 640 + 255], rgb::magenta);  // Trigger on 2
    EXPECT_EQ(mapping[162 * 640 + 188], rgb::magenta);  // Top on 1

    EXPECT_EQ(status_line("sensitivity:"), "sensitivity: 130");
    ASSERT_EQ(machine_.run({MOUSEDRV_PATH, "unload"}).status, 0);
    ASSERT_NO_FATAL_FAILURE(vstest::load_driver(machine_, MOUSEDRV_PATH));
    EXPECT_EQ(status_line("sensitivity:"), "sensitivity: 130");
    EXPECT_EQ(status_line("buttons:"),
              "buttons: trigger=00000010 top=00000001 thumb=00000100 middle=00001000");
    EXPECT_EQ(status_line("settings sent:"), "settings sent: sensitivity 0, buttons 0");
}

// OK adds to mousedrv.ini what it lacks (the file, the section, a key), so
// that the reloaded driver starts with the panel's settings; the other
// section is kept.
TEST_F(PadcpTasks, OkAddsWhatTheFileLacksSoThatAReloadKeepsTheSettings) {
    const fs::path ini = machine_.cmouse_dir() / "mousedrv.ini";
    const std::string host_joystick = "[HostJoystick]\r\nYawAxis=5\r\n";
    const struct {
        const char* name;
        const char* file;  // nullptr: no file
    } cases[] = {
        {"no file", nullptr},
        {"no section", "LanguageID=ENU\r\n[HostJoystick]\r\nYawAxis=5\r\n"},
        {"no sensitivity key",
         "[VorlanStriker]\r\n6DButtonMapTrigger=00000001\r\n\r\n[HostJoystick]\r\nYawAxis=5\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(ini);
        if (c.file != nullptr)
            std::ofstream(ini, std::ios::binary) << c.file;
        ASSERT_NO_FATAL_FAILURE(vstest::load_driver(machine_, MOUSEDRV_PATH));
        ASSERT_EQ(status_line("sensitivity:"), "sensitivity: 100");
        // Change Spinner Sensitivity: 100 -> 130, OK; then the main screen's OK.
        const vstest::RunResult r =
            padcp("key Tab Enter Right Right Right Enter\nkey Tab Tab Tab Enter\n");
        ASSERT_EQ(r.status, 0) << r.err;
        ASSERT_EQ(machine_.run({MOUSEDRV_PATH, "unload"}).status, 0);
        const vstest::RunResult load = machine_.run({MOUSEDRV_PATH, "load"});
        ASSERT_EQ(load.status, 0);
        EXPECT_EQ(load.err, "");
        EXPECT_EQ(status_line("sensitivity:"), "sensitivity: 130");
        const std::string written = vstest::read_text(ini);
        if (c.file != nullptr) {
            EXPECT_NE(written.find(host_joystick), std::string::npos) << written;
        }
    }
}

}  // namespace
