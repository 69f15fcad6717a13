// DOSBox's emulated gameport, driven by the scripted joystick, as DOS
// programs read it.
#include "tests/dosbox/dosbox_runner.h"

namespace {

using vstest::DosboxRun;

// The BIOS service gives each axis as position x 127 + 128 and the four
// buttons as bits 4 to 7, active low.
TEST(DosGameport, AScriptedStickReachesTheBiosJoystickService) {
    VS_SKIP_WITHOUT_DOSBOX();
    DosboxRun dosbox;
    dosbox.add_program("GAMEPORT.COM");
    dosbox.use_scripted_stick("# ms x1 y1 x2 y2 buttons\n0 -32768 32767 -16384 0 0x5\n");
    dosbox.run("READ", "GAMEPORT");
    const vstest::DosboxEnd end = dosbox.start();
    ASSERT_FALSE(end.timed_out) << end.log;
    EXPECT_EQ(dosbox.status("READ"), 0);
    EXPECT_EQ(dosbox.output("READ"), "axes 1 254 64 128 buttons A0\n") << end.log;
}

TEST(DosGameport, WithoutAJoystickTypeThereIsNone) {
    VS_SKIP_WITHOUT_DOSBOX();
    DosboxRun dosbox;
    dosbox.add_program("GAMEPORT.COM");
    dosbox.run("READ", "GAMEPORT");
    const vstest::DosboxEnd end = dosbox.start();
    ASSERT_FALSE(end.timed_out) << end.log;
    EXPECT_EQ(dosbox.status("READ"), 1);
    EXPECT_EQ(dosbox.output("READ"), "no gameport\n");
}

}  // namespace
