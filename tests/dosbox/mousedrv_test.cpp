// MOUSEDRV.COM's functions as a DOS program raises them on INT 33h.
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

}  // namespace
