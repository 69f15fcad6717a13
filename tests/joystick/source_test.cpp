// `mousedrv load --source ...` with a virtual controller in the resident
// source: status and function 0x5301 follow it; unplugging, sensitivity,
// unloading and reloading; what is refused.
#include <poll.h>

#include <fstream>
#include <string>

#include "tests/joystick/source_rig.h"

namespace joystick_test {
namespace {

using Source = SourceRig;

// status_line returns the first line that starts with this, so the tests compare the whole reading
// line, every field included.
constexpr const char* reading_prefix = "reading: ";

TEST_F(Source, StatusAndTheDriverFollowTheController) {
    script("axis 1 -32768\nbutton 0 1\nhat 0 1\n");
    load_virtual();
    auto status = [&] { return status_line(reading_prefix); };
    std::string seen;
    EXPECT_TRUE(
        eventually(status, "reading: x=0 y=0 z=0 pitch=-6000 roll=0 yaw=0 buttons=0x0084", &seen))
        << seen;
    // pitch -6000 = 0xE890, buttons 0x84, little-endian words.
    EXPECT_EQ(driver_reading(), "00 00 00 00 00 00 90 E8 00 00 00 00 84 00\n");
    EXPECT_NE(status_line("source: ").find("\"vsuite virtual test controller\""),
              std::string::npos);

    // A script is the controller's whole state: axis 1 and button 0 are not named here, so pitch
    // returns to 0 and the earlier button bits 0x0084 are gone.
    script("axis 0 32767\naxis 2 -32768\naxis 3 -32768\nhat 0 8\n");
    EXPECT_TRUE(eventually(
        status, "reading: x=0 y=0 z=8191 pitch=0 roll=-6000 yaw=25 buttons=0x0020", &seen))
        << seen;
    // The driver's spinner sensitivity scales the spinner as for the simulated device.
    EXPECT_EQ(run({VSDOS_PATH, "int", "0x33", "AX=0x5371", "BX=200", "CX=5"}).status, 0);
    // BX=200 doubles the yaw word alone: 25 becomes 50 = 0x0032. z stays at 8191 = 0x1FFF and roll
    // at -6000 = 0xE890.
    EXPECT_EQ(driver_reading(), "00 00 00 00 FF 1F 00 00 90 E8 32 00 20 00\n");
}

TEST_F(Source, BothWaysOfWaitingFollowEveryChangeAndEndOnASignal) {
    for (const char* wait : {"poll", "events"}) {
        SCOPED_TRACE(wait);
        ::setenv("VSDOS_JOYSTICK_WAIT", wait, 1);
        script("axis 1 -32768\n");
        // The wait is chosen when the source starts, so the variable is set across this load only.
        load_virtual();
        ::unsetenv("VSDOS_JOYSTICK_WAIT");
        auto status = [&] { return status_line(reading_prefix); };
        std::string seen;
        // Each change is taken in.
        for (const char* axis : {"32767", "0", "-32768", "32767"}) {
            // Each value differs from the one before it, and the first from the script loaded
            // above, so a stale reading cannot pass for the new one.
            script(std::string("axis 1 ") + axis + "\n");
            // The first character tells the three cases apart: "32767" gives 6000, "-32768" gives
            // -6000 and "0" gives 0.
            const std::string pitch = axis[0] == '3' ? "6000" : axis[0] == '-' ? "-6000" : "0";
            EXPECT_TRUE(eventually(
                status, "reading: x=0 y=0 z=0 pitch=" + pitch + " roll=0 yaw=0 buttons=0x0000",
                &seen))
                << seen;
        }
        const int pid = source_pid();
        // source_pid gives -1 when status names no source, and kill with -1 would signal every
        // process the user may signal, so the test must stop here.
        ASSERT_GT(pid, 0);
        ASSERT_EQ(::kill(pid, SIGTERM), 0);
        EXPECT_TRUE(eventually_ends(pid));
        EXPECT_EQ(status_line("source: "), "");
        // The last script still holds the stick at 6000; the zero shows that the reading goes back
        // to neutral when the source ends, while the driver goes on answering.
        EXPECT_EQ(status(), "reading: x=0 y=0 z=0 pitch=0 roll=0 yaw=0 buttons=0x0000");
    }
}

TEST_F(Source, UnpluggingGivesANeutralReadingAndTheControllerIsPickedUpAgain) {
    script("axis 1 -32768\nbutton 1 1\n");
    load_virtual();
    auto status = [&] { return status_line(reading_prefix); };
    const std::string neutral = "reading: x=0 y=0 z=0 pitch=0 roll=0 yaw=0 buttons=0x0000";
    std::string seen;
    // Asserted, since the wait for a neutral reading below would prove nothing if the reading had
    // never left neutral.
    ASSERT_TRUE(
        eventually(status, "reading: x=0 y=0 z=0 pitch=-6000 roll=0 yaw=0 buttons=0x0001", &seen))
        << seen;

    script("unplugged\n");
    EXPECT_TRUE(eventually(status, neutral, &seen)) << seen;
    // The source line is still there: the source outlives its controller and can take it up again.
    EXPECT_NE(status_line("source: ").find("no controller connected"), std::string::npos);

    // Pushed the other way and without the button, so the reading from before the unplugging
    // cannot match.
    script("axis 1 32767\n");
    EXPECT_TRUE(
        eventually(status, "reading: x=0 y=0 z=0 pitch=6000 roll=0 yaw=0 buttons=0x0000", &seen))
        << seen;
}

TEST_F(Source, AGyroxGetsAllSixAxesFromAGamepad) {
    // A game controller to SDL: right stick X is axis 2, Start (bit 0x80) button 6.
    script("layout gamepad\naxis 0 32767\naxis 1 -32768\naxis 5 32767\naxis 2 32767\nbutton 6 1\n");
    load_virtual("gyrox");
    std::string seen;
    // Full deflection gives 3200 on this device, yaw included, where the striker's pitch and roll
    // reach 6000. The two axes that the script leaves at rest stay 0.
    EXPECT_TRUE(eventually([&] { return status_line(reading_prefix); },
                           "reading: x=3200 y=-3200 z=3200 pitch=0 roll=0 yaw=-3200 buttons=0x0080",
                           &seen))
        << seen;
}

// Function 0x53D0 and the status's pad line give a gamepad's own buttons
// and its left stick past half travel, beside the reading; at rest they
// give nothing held, and unplugged, or a flight stick, none.
TEST_F(Source, TheDriverGivesAGamepadsOwnButtons) {
    // Start (button 6), the left shoulder (9), D-pad up (11), the left stick left.
    script("layout gamepad\nbutton 6 1\nbutton 9 1\nbutton 11 1\naxis 0 -32768\n");
    load_virtual();
    auto pad = [&] { return run({VSDOS_PATH, "int", "0x33", "AX=0x53D0"}).out.substr(0, 23); };
    std::string seen;
    EXPECT_TRUE(eventually(pad, "AX=0000 BX=0A40 CX=0004", &seen)) << seen;
    const std::string line = status_line("pad: ");
    EXPECT_TRUE(line.starts_with("pad: buttons=0x0A40 stick=0x0004 calls=")) << line;
    EXPECT_NE(line, "pad: buttons=0x0A40 stick=0x0004 calls=0");
    // The reading is the mapping's as before: D-pad up is the hat's north.
    EXPECT_EQ(status_line(reading_prefix),
              "reading: x=0 y=0 z=0 pitch=0 roll=6000 yaw=0 buttons=0x0080");

    script("layout gamepad\naxis 1 20000\n");
    EXPECT_TRUE(eventually(pad, "AX=0000 BX=0000 CX=0002", &seen)) << seen;
    script("unplugged\n");
    EXPECT_TRUE(eventually(pad, "AX=FFFF BX=0000 CX=0000", &seen)) << seen;
    EXPECT_EQ(status_line("pad: "), "");

    script("button 6 1\nhat 0 1\n");  // a flight stick
    load_virtual();
    EXPECT_TRUE(eventually([&] { return status_line(reading_prefix); },
                           "reading: x=0 y=0 z=0 pitch=0 roll=0 yaw=0 buttons=0x0080", &seen))
        << seen;
    EXPECT_EQ(pad(), "AX=FFFF BX=0000 CX=0000");
}

TEST_F(Source, UnloadingReloadingOrResettingEndsTheSource) {
    struct Row {
        const char* what;
        Args command;  // empty: remove the machine directory
    };
    const Row rows[] = {
        {"unload", {MOUSEDRV_PATH, "unload"}},
        {"load with the simulated device", {MOUSEDRV_PATH, "load"}},
        {"machine reset", {VSDOS_PATH, "reset"}},
        {"machine removed", {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        script("axis 1 -32768\n");
        load_virtual();
        // Taken before the command, because status no longer names the source afterwards.
        const int pid = source_pid();
        ASSERT_GT(pid, 0);
        if (row.command.empty()) {
            // Nothing tells the source to stop in this case; it has to end by itself once its
            // machine is gone.
            fs::remove_all(machine_dir());
        } else {
            EXPECT_EQ(run(row.command).status, 0);
        }
        EXPECT_TRUE(eventually_ends(pid));
        EXPECT_EQ(status_line("source: "), "");
    }
    // A reload gives the simulated device back with a neutral reading.
    script("axis 1 -32768\n");
    load_virtual();
    ASSERT_EQ(mousedrv({"load"}).status, 0);
    // Compared at once, without polling: the reading must be neutral by the time load returns,
    // although the script still holds the stick at -32768.
    EXPECT_EQ(status_line(reading_prefix),
              "reading: x=0 y=0 z=0 pitch=0 roll=0 yaw=0 buttons=0x0000");
    EXPECT_EQ(mousedrv({"set", "pitch=-100"}).status, 0);
    EXPECT_EQ(status_line(reading_prefix),
              "reading: x=0 y=0 z=0 pitch=-100 roll=0 yaw=0 buttons=0x0000");
}

TEST_F(Source, TheResidentSourceKeepsNoneOfItsCallersFiles) {
    int pipe_fds[2];
    // pipe sets no close-on-exec flag, so both ends pass to mousedrv and on to the source unless
    // they are closed on the way.
    ASSERT_EQ(::pipe(pipe_fds), 0);  // inherited by every program the test starts
    // An empty script is a connected controller at rest; load_virtual requires one to be found.
    script("");
    load_virtual();
    ASSERT_GT(source_pid(), 0);
    // It is listed under a name of its own.
    std::string name;
    // Linux keeps at most 15 characters of this name, and "mousedrv-source" is exactly 15.
    std::getline(std::ifstream("/proc/" + std::to_string(source_pid()) + "/comm"), name);
    EXPECT_EQ(name, "mousedrv-source");
    ::close(pipe_fds[1]);
    // End of file at once: the source running on does not hold the writing end.
    pollfd ready{pipe_fds[0], POLLIN, 0};
    // Asserted with a time limit, because the read below would block for as long as another
    // process held the writing end.
    ASSERT_EQ(::poll(&ready, 1, 2000), 1);
    char byte = 0;
    EXPECT_EQ(::read(pipe_fds[0], &byte, 1), 0);
    ::close(pipe_fds[0]);
}

TEST_F(Source, LoadingWarnsOfBadSectionLines) {
    std::ofstream(cmouse_dir() / "mousedrv.ini") << "[HostJoystick]\nYawAxis=banana\n";
    const RunResult r = mousedrv({"load", "--source", virtual_source()});
    // A bad line in the section costs a warning only; the load itself succeeds.
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("mousedrv: warning: mousedrv.ini: [HostJoystick] \"YawAxis=banana\" is "
                         "not an axis number"),
              std::string::npos)
        << r.err;
}

TEST_F(Source, TheSourceAndListingCommandsRefuseBadUse) {
    // In turn: an unknown kind of source, no value, an empty script path and a surplus argument.
    for (const Args& args : {Args{"load", "--source", "mouse"}, Args{"load", "--source"},
                             Args{"load", "--source", "virtual-test:"}, Args{"joysticks", "x"}}) {
        EXPECT_EQ(mousedrv(args).status, 2) << args.back();
    }
    // None of the refused loads left the driver loaded.
    EXPECT_EQ(status_line("driver: "), "driver: not loaded");
    const RunResult list = mousedrv({"joysticks"});
    EXPECT_EQ(list.status, 0) << list.err;
    EXPECT_FALSE(list.out.empty());
}

TEST_F(Source, AJoystickSourceWaitsForAControllerThatIsNotThere) {
    const RunResult r = mousedrv({"load", "--source", "joystick:no such controller here"});
    // A controller that is not there is no error: the load succeeds and the source stays resident,
    // with a neutral reading.
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("waiting for a controller matching \"no such controller here\""),
              std::string::npos)
        << r.out;
    EXPECT_NE(status_line("source: ").find("no controller connected"), std::string::npos);
    EXPECT_EQ(status_line(reading_prefix),
              "reading: x=0 y=0 z=0 pitch=0 roll=0 yaw=0 buttons=0x0000");
}

}  // namespace
}  // namespace joystick_test
