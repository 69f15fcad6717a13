// MOUSEDRV.COM's functions as a DOS program raises them on INT 33h.
#include <fstream>
#include <string>

#include "tests/dosbox/dosbox_runner.h"

namespace {

using vstest::DosboxRun;

// The suite's pad function: MOUSEDRV's device is simulated, so it answers
// "no gamepad" itself rather than passing the call on to DOSBox's own
// mouse driver.
TEST(DosMousedrv, ThePadFunctionAnswersNone) {
    VS_SKIP_WITHOUT_DOSBOX();
    DosboxRun dosbox;
    for (const char* program : {"MOUSEDRV.COM", "DRVCALL.COM"}) dosbox.add_program(program);
    dosbox.run("BEFORE", "DRVCALL 53D0 41 1");
    dosbox.run("LOAD", "MOUSEDRV /D:STRIKER");
    dosbox.run("DEVICE", "DRVCALL 53C3 1");
    dosbox.run("PAD", "DRVCALL 53D0 41 1");
    dosbox.run("UNLOAD", "MOUSEDRV /U");
    const vstest::DosboxEnd end = dosbox.start();
    ASSERT_FALSE(end.timed_out) << end.log;
    EXPECT_EQ(dosbox.status("LOAD"), 0);
    EXPECT_EQ(dosbox.output("DEVICE"), "AX=0000 BX=004C CX=0000\n");
    EXPECT_EQ(dosbox.output("PAD"), "AX=FFFF BX=0000 CX=0000\n");
    // DOSBox's driver leaves the registers as they were: "none" to a caller too.
    EXPECT_EQ(dosbox.output("BEFORE"), "AX=53D0 BX=0041 CX=0001\n");
    EXPECT_EQ(dosbox.status("UNLOAD"), 0);
}

// The device's events at function 5301h: a handler installed with function
// 12 is far-called for the events its mask takes, with AX the events, BX
// the reported buttons, CX and DX the buttons pressed and released, SI the
// record's segment (the reported reading, 0 at byte 14) and DI 0. A read
// the handler makes itself raises no event while it runs.
TEST(DosMousedrv, CallsTheEventHandlerForTheDevicesEvents) {
    VS_SKIP_WITHOUT_DOSBOX();
    DosboxRun dosbox;
    for (const char* program : {"MOUSEDRV.COM", "EVENTS.COM"}) dosbox.add_program(program);
    // x y z pitch roll yaw buttons; the third is the handler's own read.
    std::ofstream(dosbox.drive() / "EVENTS.TXT") << "0 0 0 0 0 0 0\r\n"
                                                    "0 0 0 100 0 0 0\r\n"
                                                    "0 0 0 100 0 0 4\r\n"
                                                    "0 0 0 100 0 0 4\r\n"
                                                    "0 0 0 0 0 0 0\r\n"
                                                    "0 0 0 0 0 0 1\r\n";
    dosbox.run("LOAD", "MOUSEDRV /R:EVENTS.TXT");
    dosbox.run("EVERY", "EVENTS FFFF 5");
    dosbox.run("UNLOAD", "MOUSEDRV /U");
    dosbox.run("RELOAD", "MOUSEDRV /R:EVENTS.TXT");
    dosbox.run("PRESSED", "EVENTS 0200 5");
    dosbox.run("UNLOAD2", "MOUSEDRV /U");
    dosbox.run("RELOAD2", "MOUSEDRV /R:EVENTS.TXT");
    dosbox.run("NONE", "EVENTS 0001 5");
    const vstest::DosboxEnd end = dosbox.start();
    ASSERT_FALSE(end.timed_out) << end.log;
    EXPECT_EQ(dosbox.status("LOAD"), 0);
    EXPECT_EQ(dosbox.output("EVERY"),
              "AX=0100 BX=0000 CX=0000 DX=0000 DI=0000 pitch 100 buttons 0000 word14 0\n"
              "AX=0500 BX=0000 CX=0000 DX=0004 DI=0000 pitch 0 buttons 0000 word14 0\n"
              "AX=0200 BX=0001 CX=0001 DX=0000 DI=0000 pitch 0 buttons 0001 word14 0\n"
              "calls 3\n");
    EXPECT_EQ(dosbox.status("EVERY"), 0);
    // The mask takes only presses.
    EXPECT_EQ(dosbox.output("PRESSED"),
              "AX=0200 BX=0004 CX=0004 DX=0000 DI=0000 pitch 100 buttons 0004 word14 0\n"
              "AX=0200 BX=0001 CX=0001 DX=0000 DI=0000 pitch 0 buttons 0001 word14 0\n"
              "calls 2\n");
    // Mouse movement is not the device's: its mask takes none of them.
    EXPECT_EQ(dosbox.output("NONE"), "calls 0\n");
}

}  // namespace
