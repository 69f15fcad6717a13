// vslaunch and the game stand-in with the driver fed by a virtual
// controller in the resident source: the game moves as the stick does.
#include "tests/joystick/source_rig.h"

namespace joystick_test {
namespace {

using LaunchWithController = SourceRig;

TEST_F(LaunchWithController, DoomMovesWithTheStickAndFiresWithTheTrigger) {
    ::setenv("VSDOS_DRIVE_Z", "/", 1);  // where the launcher finds its catalogue
    const fs::path game = root() / "GAME";
    fs::create_directories(game);
    fs::create_symlink(GAMEPROBE_PATH, game / "DOOM.EXE");
    const Args launch = {VSLAUNCH_PATH, "doom", "--tics", "3", "--hz", "0"};

    // Forward, back, and strafing right while firing. The first tic already
    // sees the stick; the third is past the shaper's fast-flick memory of
    // the stick's arrival.
    struct Row {
        const char* script;
        const char* axis;  // what `mousedrv status` shows once the source has it
        const char* tic1;
        const char* tic3;
    };
    const Row rows[] = {
        {"axis 1 -32768\n", "pitch=-6000", "tic 1 forward 25 side 0 turn 0 buttons 0x00\n",
         "tic 3 forward 25 side 0 turn 0 buttons 0x00\n"},
        {"axis 1 32767\n", "pitch=6000", "tic 1 forward -25 side 0 turn 0 buttons 0x00\n",
         "tic 3 forward -25 side 0 turn 0 buttons 0x00\n"},
        {"axis 0 32767\nbutton 0 1\n", "roll=-6000",
         "tic 1 forward 0 side 24 turn 0 buttons 0x01\n",
         "tic 3 forward 0 side 24 turn 0 buttons 0x01\n"},
    };
    script("");
    load_virtual();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.script);
        script(row.script);
        const std::string wanted = row.axis;
        ASSERT_TRUE(eventually(
            [&] {
                const std::string line = status_line("reading: ");
                return line.find(wanted) != std::string::npos ? wanted : line;
            },
            wanted));
        const RunResult r = run(launch, game);
        ASSERT_EQ(r.status, 0) << r.out << r.err;
        EXPECT_NE(r.out.find(row.tic1), std::string::npos) << r.out;
        EXPECT_NE(r.out.find(row.tic3), std::string::npos) << r.out;
    }
}

}  // namespace
}  // namespace joystick_test
