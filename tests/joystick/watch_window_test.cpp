// `mousedrv watch --window` as a real process, headless through input
// scripts: the simulated device's reading set by `device` steps, the watch's
// own test stick giving the raw inputs, and the screenshots' pixels checked
// at the places of the window's layout table. Then a controller unplugged
// and another plugged in while it runs, and a real window closed.
#include <stdlib.h>

#include <fstream>
#include <string>

#include "platform/joystick/watch_window_layout.h"
#include "tests/common/xvfb.h"
#include "tests/graphics/png_read.h"
#include "tests/joystick/source_rig.h"

namespace joystick_test {
namespace {

namespace ww = platform::joystick::watch_window;

std::uint32_t rgb_of(int colour) {
    return palette_rgb[colour];
}

struct Shot {
    std::vector<std::uint32_t> pixels;
    bool read() const { return pixels.size() == 640u * 480u; }
    std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * 640 + x]; }
    std::uint32_t at(ww::Point p) const { return at(p.x, p.y); }
    // A lamp's colour, clear of its outline and its label.
    std::uint32_t lamp(const ww::Box& box) const { return at(box.left + 2, box.top + 2); }
};

class WatchWindow : public SourceRig {
  protected:
    void SetUp() override {
        ::setenv("VSDOS_VIDEO", "headless", 1);
        ::unsetenv("VSDOS_SCREENSHOT");
    }
    void TearDown() override {
        for (const char* name : {"VSDOS_VIDEO", "VSDOS_INPUT", "VSDOS_SCREENSHOT", "DISPLAY",
                                 "VSDOS_SCALE", "ASAN_OPTIONS"})
            ::unsetenv(name);
        SourceRig::TearDown();
    }
    fs::path file(const std::string& name) const { return root() / name; }
    void steps(const std::string& text) {
        std::ofstream(file("steps.txt")) << text;
        ::setenv("VSDOS_INPUT", file("steps.txt").c_str(), 1);
    }
    vstest::Process watch(Args options) {
        options.insert(options.begin(), {MOUSEDRV_PATH, "watch", "--window"});
        return start(options);
    }
    Shot shot(const std::string& name) const { return {read_png(file(name).string())}; }
};

// The test stick cannot be attached where SDL has no virtual joysticks.
#define SKIP_WITHOUT_TEST_STICK(result)                                               \
    if ((result).err.find("cannot attach a virtual controller") != std::string::npos) \
    GTEST_SKIP() << (result).err

TEST_F(WatchWindow, DrawsTheReadingAndTheRawInputsWhereTheLayoutSays) {
    ASSERT_EQ(mousedrv({"load"}).status, 0);
    // The stick: axis 1 full forward, axis 2 half way right; buttons 0 and 3;
    // the hat up and left.
    script("axis 1 -32768\naxis 2 16384\nbutton 0 1\nbutton 3 1\nhat 0 9\n");
    // Trigger (0x04) and the hat north (0x80) in the first reading, Top
    // (0x01) and the hat west (0x20) in the second.
    steps(
        "device pitch=3000 roll=-2000 yaw=64 z=4000 buttons=0x0084\nwait 10\nshot a.png\n"
        "device pitch=-6000 roll=6000 yaw=-128 z=-8192 buttons=0x0021\nwait 10\nshot b.png\n"
        "key Esc\n");
    const RunResult r = watch({"--source", virtual_source()}).wait();
    SKIP_WITHOUT_TEST_STICK(r);
    ASSERT_EQ(r.status, 0) << r.err;
    // Beside the window, standard output (not a terminal) has the lines the
    // watch writes without it.
    EXPECT_NE(r.out.find("reading: x=0 y=0 z=4000 pitch=3000 roll=-2000 yaw=64 buttons=0x0084; "
                         "controller: \"vsuite virtual test controller\" (joystick); axes: 0=0 "
                         "1=-32768 2=16384 3=0 4=0 5=0; buttons pressed: 0 3; hats: 0=up+left\n"),
              std::string::npos)
        << r.out;

    const auto& layout = ww::layout;
    struct Reading {
        const char* shot;
        int pitch, roll, yaw, z;
        ww::HatDirection lit_hat;
        ww::StrikerButton lit_button;
        int other_yaw;  // where the pointer is not
    };
    const Reading readings[] = {
        {"a.png", 3000, -2000, 64, 4000, ww::HatDirection::north, ww::StrikerButton::trigger, -64},
        {"b.png", -6000, 6000, -128, -8192, ww::HatDirection::west, ww::StrikerButton::top, 64},
    };
    for (const Reading& reading : readings) {
        SCOPED_TRACE(reading.shot);
        const Shot s = shot(reading.shot);
        ASSERT_TRUE(s.read());
        // The stick's marker, its arms and the field's centre lines left dark.
        const ww::Point marker = ww::stick_marker(reading.pitch, reading.roll);
        const ww::Point centre = ww::centre_of(layout.stick_field);
        EXPECT_EQ(s.at(marker), rgb_of(ww::stick_marker_colour));
        EXPECT_EQ(s.at(marker.x, marker.y + ww::marker_arm), rgb_of(ww::stick_marker_colour));
        EXPECT_EQ(s.at(centre), rgb_of(ww::guide_colour));
        EXPECT_EQ(s.at(centre.x + 20, centre.y + 20), rgb_of(ww::field_colour));
        // The throttle filled up to its row, dark above it.
        const ww::Box& bar = layout.throttle_bar;
        const int rows = ww::throttle_rows(reading.z);
        if (rows > 0) {
            EXPECT_EQ(s.at(bar.left + 2, bar.bottom - rows), rgb_of(ww::throttle_colour));
        }
        EXPECT_EQ(s.at(bar.left + 2, bar.bottom - rows - 1), rgb_of(ww::field_colour));
        // The spinner's pointer.
        EXPECT_EQ(s.at(ww::dial_pointer_end(reading.yaw)), rgb_of(ww::pointer_colour));
        EXPECT_NE(s.at(ww::dial_pointer_end(reading.other_yaw)), rgb_of(ww::pointer_colour));
        // One hat lamp and one button lamp lit.
        for (int i = 0; i < ww::hat_direction_count; ++i) {
            const bool lit = static_cast<ww::HatDirection>(i) == reading.lit_hat;
            EXPECT_EQ(s.lamp(layout.hat_lamps[i]), rgb_of(lit ? ww::lit_hat : ww::field_colour))
                << "hat " << i;
        }
        for (int i = 0; i < ww::striker_button_count; ++i) {
            const bool lit = static_cast<ww::StrikerButton>(i) == reading.lit_button;
            EXPECT_EQ(s.lamp(layout.button_lamps[i]),
                      rgb_of(lit ? ww::lit_button : ww::field_colour))
                << "button " << i;
        }

        // The raw inputs stay as the stick's script has them.
        const int middle_row = ww::centre_of(ww::raw_axis_bar(0)).y;
        const auto axis_at = [&](int axis, int x) {
            return s.at(x, middle_row + axis * layout.axis_row_step);
        };
        const int left_end = ww::raw_axis_fill_end(1, -32768);
        EXPECT_EQ(axis_at(1, left_end), rgb_of(ww::axis_colour));
        EXPECT_EQ(axis_at(1, left_end - 1), rgb_of(ww::field_colour));
        const int half_right = ww::raw_axis_fill_end(2, 16384);
        EXPECT_EQ(axis_at(2, half_right), rgb_of(ww::axis_colour));
        EXPECT_EQ(axis_at(2, half_right + 1), rgb_of(ww::field_colour));
        const int middle = ww::centre_of(ww::raw_axis_bar(0)).x;
        EXPECT_EQ(axis_at(0, middle + 1), rgb_of(ww::field_colour));
        EXPECT_EQ(axis_at(0, middle - 1), rgb_of(ww::field_colour));
        for (int button : {0, 1, 3, 14}) {
            const bool lit = button == 0 || button == 3;
            EXPECT_EQ(s.lamp(ww::raw_button_lamp(button)),
                      rgb_of(lit ? ww::lit_raw_button : ww::field_colour))
                << "raw button " << button;
        }
        for (int d = 0; d < ww::hat_direction_count; ++d) {
            const auto direction = static_cast<ww::HatDirection>(d);
            const bool lit =
                direction == ww::HatDirection::north || direction == ww::HatDirection::west;
            EXPECT_EQ(s.lamp(ww::raw_hat_lamp(0, direction)),
                      rgb_of(lit ? ww::lit_raw_hat : ww::field_colour))
                << "raw hat direction " << d;
        }
    }
    // Moved: the first reading's marker is gone from the second shot.
    EXPECT_NE(shot("b.png").at(ww::stick_marker(3000, -2000)), rgb_of(ww::stick_marker_colour));
}

// The stick unplugged while the window shows it, and plugged in again with
// other inputs: the lines say each change, and the window's last picture
// (VSDOS_SCREENSHOT, at the end --count gives) has the new inputs.
TEST_F(WatchWindow, FollowsAControllerUnpluggedAndPluggedInAgain) {
    ASSERT_EQ(mousedrv({"load"}).status, 0);
    script("button 0 1\n");
    steps("wait 100000000\n");  // the person at the window would take over
    ::setenv("VSDOS_SCREENSHOT", file("end.png").c_str(), 1);
    vstest::Process p = watch({"--source", virtual_source(), "--count", "3"});
    const std::string neutral = "reading: x=0 y=0 z=0 pitch=0 roll=0 yaw=0 buttons=0x0000";
    const std::string controller = "; controller: \"vsuite virtual test controller\" (joystick)";
    std::string line = p.line();
    if (line.empty()) {
        const RunResult r = p.wait();
        SKIP_WITHOUT_TEST_STICK(r);
        FAIL() << r.err;
    }
    EXPECT_EQ(line, neutral + controller +
                        "; axes: 0=0 1=0 2=0 3=0 4=0 5=0; buttons pressed: 0; hats: 0=centred");
    script("unplugged\n");
    EXPECT_EQ(p.line(), neutral +
                            "; controller: none connected matching \"vsuite virtual test "
                            "controller\"");
    script("axis 2 32767\nbutton 5 1\nhat 0 2\n");
    EXPECT_EQ(p.line(), neutral + controller +
                            "; axes: 0=0 1=0 2=32767 3=0 4=0 5=0; buttons pressed: 5; hats: "
                            "0=right");
    const RunResult r = p.wait();
    EXPECT_EQ(r.status, 0) << r.err;

    const Shot s = shot("end.png");
    ASSERT_TRUE(s.read());
    EXPECT_EQ(s.lamp(ww::raw_button_lamp(0)), rgb_of(ww::field_colour));
    EXPECT_EQ(s.lamp(ww::raw_button_lamp(5)), rgb_of(ww::lit_raw_button));
    EXPECT_EQ(s.lamp(ww::raw_hat_lamp(0, ww::HatDirection::east)), rgb_of(ww::lit_raw_hat));
    const int row = ww::centre_of(ww::raw_axis_bar(2)).y;
    EXPECT_EQ(s.at(ww::raw_axis_fill_end(2, 32767), row), rgb_of(ww::axis_colour));
}

// In a window of a private X server, with the controller read in the same
// process: closing the window ends the watch as Esc does (the controller's
// reading takes none of the window's events).
TEST_F(WatchWindow, ClosingTheWindowEndsIt) {
    vstest::PrivateXServer xserver;
    if (!xserver.start())
        GTEST_SKIP() << "Xvfb is not available";
    ::setenv("DISPLAY", xserver.display().c_str(), 1);
    ::unsetenv("WAYLAND_DISPLAY");
    ::setenv("VSDOS_VIDEO", "sdl", 1);
    ::setenv("VSDOS_SCALE", "1", 1);
    ::setenv("ASAN_OPTIONS", "detect_leaks=0", 1);  // the window system's libraries leak at exit
    ASSERT_EQ(mousedrv({"load"}).status, 0);
    script("axis 0 32767\n");
    steps("wait 20\nwindowshot ready.png\n");
    vstest::Process p = watch({"--source", virtual_source()});
    if (!p.wait_for_file(file("ready.png"))) {
        const RunResult r = p.wait();
        SKIP_WITHOUT_TEST_STICK(r);
        FAIL() << r.err;
    }
    EXPECT_EQ(run({WINDOW_CONTROL_PATH, "close", "mousedrv"}).status, 0);
    const RunResult r = p.wait();
    xserver.stop();
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("mousedrv: the window was closed; leaving the program"), std::string::npos)
        << r.err;
}

}  // namespace
}  // namespace joystick_test
