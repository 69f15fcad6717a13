// padcp with the driver fed by a host controller: SDL's virtual joystick in
// the resident source, on a machine of the test's own. The calibrate and test
// screen draws what the stick reports.
#include <stdlib.h>

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "panel/calibrate_table.h"
#include "panel/readouts.h"
#include "tests/common/test_machine.h"
#include "tests/graphics/png_read.h"

namespace {

namespace fs = std::filesystem;

class PadcpWithController : public ::testing::Test {
  protected:
    void SetUp() override {
        ::setenv("VSDOS_VIDEO", "headless", 1);
        ::setenv("VSDOS_DRIVE_Z", "/", 1);
        ::unsetenv("VSDOS_SCREENSHOT");
    }
    void TearDown() override { machine_.run({MOUSEDRV_PATH, "unload"}); }

    fs::path path(const char* name) const { return machine_.root() / name; }

    std::string status_line(const std::string& prefix) {
        std::istringstream lines(machine_.run({MOUSEDRV_PATH, "status"}).out);
        for (std::string line; std::getline(lines, line);)
            if (line.starts_with(prefix))
                return line;
        return "";
    }
    // The source runs at its own pace: the reading once it has taken in the
    // stick's script (buttons=0x0004 only then), or empty.
    std::string settled_reading() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline) {
            const std::string line = status_line("reading: ");
            if (line.ends_with("buttons=0x0004"))
                return line;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return "";
    }
    static int field_of(const std::string& reading, const std::string& name) {
        const auto at = reading.find(" " + name + "=");
        return at == std::string::npos ? 0 : std::stoi(reading.substr(at + name.size() + 2));
    }

    vstest::TestMachine machine_;
};

TEST_F(PadcpWithController, TheCalibrateScreenFollowsTheStick) {
    // Stick pushed half way left and half way back, the trigger held; the
    // file is the virtual controller's whole state, read by the source.
    std::ofstream(path("stick.script")) << "axis 0 -16384\naxis 1 16384\nbutton 0 1\n";
    const vstest::RunResult load = machine_.run(
        {MOUSEDRV_PATH, "load", "--source", "virtual-test:" + path("stick.script").string()});
    for (const char* cannot : {"cannot attach a virtual controller",
                               "cannot start SDL's joystick subsystem", "no controller support"}) {
        if (load.status != 0 && load.err.find(cannot) != std::string::npos)
            GTEST_SKIP() << load.err;
    }
    ASSERT_EQ(load.status, 0) << load.err;

    const std::string reading = settled_reading();
    ASSERT_FALSE(reading.empty()) << status_line("reading: ");
    const int pitch = field_of(reading, "pitch");
    const int roll = field_of(reading, "roll");
    ASSERT_GT(pitch, 0) << reading;  // back: down the field
    ASSERT_GT(roll, 0) << reading;   // left: a positive roll

    // Calibrate and Test, a few passes over the steady reading, back to the
    // main screen and out.
    std::ofstream(path("steps.txt"))
        << "key Enter\nwait 20\nshot " << path("calibrate.png").string() << "\nkey Esc\nkey Esc\n";
    ::setenv("VSDOS_INPUT", path("steps.txt").c_str(), 1);
    const vstest::RunResult r = machine_.run({PADCP_PATH});
    ::unsetenv("VSDOS_INPUT");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(status_line("reading: "), reading);  // steady all the while

    const auto shot = read_png(path("calibrate.png").string());
    ASSERT_EQ(shot.size(), 640u * 480u);
    const auto at = [&](int x, int y) { return shot[static_cast<std::size_t>(y) * 640 + x]; };

    using namespace panel;
    const PanelItem& field = calibrate_screen_data.items[index_of(CalibrateItem::stick_field)];
    const Point centre = centre_point(field);
    const Point cross = cross_hair_position(
        field, stick_inputs(static_cast<std::int16_t>(pitch), static_cast<std::int16_t>(roll)));
    // Left of and below the centre block, clear of the field's outline.
    ASSERT_LT(cross.x, centre.x - 17);
    ASSERT_GT(cross.y, centre.y + 17);
    ASSERT_GT(cross.x - 7, field.x1);
    ASSERT_LT(cross.y + 7, field.y2);

    EXPECT_EQ(at(cross.x, cross.y), rgb::black);  // its centre pixel, off the centre point
    for (int d : {-7, -1, 1, 7}) {
        EXPECT_EQ(at(cross.x + d, cross.y), rgb::green) << d;
        EXPECT_EQ(at(cross.x, cross.y + d), rgb::green) << d;
    }
    EXPECT_EQ(at(cross.x + 8, cross.y), rgb::black);
    EXPECT_EQ(at(cross.x, cross.y - 8), rgb::black);
    EXPECT_EQ(at(cross.x + 1, cross.y + 1), rgb::black);
    // Nothing at the centre: the point RED, the block's outline at rest.
    EXPECT_EQ(at(centre.x, centre.y), rgb::red);
    EXPECT_EQ(at(centre.x + 1, centre.y), rgb::black);
    const PanelItem block = centre_block(centre);
    EXPECT_EQ(at(block.x1, block.y1), rgb::lightgray);
    EXPECT_EQ(at(block.x2, block.y2), rgb::lightgray);
    // The trigger held: indicator 1 lit.
    const PanelItem& trigger = calibrate_screen_data.items[index_of(CalibrateItem::button_1)];
    EXPECT_EQ(at(trigger.x1 + 2, trigger.y1 + 2), rgb::magenta);
}

}  // namespace
