// The game-side library: its results for every way a block can be unusable,
// in this process against a machine of the test's own, and a game written
// in C against it, started by vslaunch, taking the handler's commands.
#include <string>

#include "platform/vscontrol/vscontrol.h"
#include "tests/launcher/launcher_rig.h"

namespace launcher_test {
namespace {

// Free memory of a fresh machine, well above what its programs take.
constexpr int block_linear = 0x80000;
constexpr const char* block_address = "524288";

class VscontrolTest : public LauncherRig {
  protected:
    void poke(int linear, const std::string& hex) { vsdos({"poke", std::to_string(linear), hex}); }
    // A vector that returns at once: it points at an interrupt-return byte.
    void set_returning_vector(int number) {
        poke(0x81000, "CF");
        set_vector(number, "8100:0000");
    }
    int open(int family, const char* address) {
        vscontrol_block* block = nullptr;
        const int result = vscontrol_open(family, address, &block);
        EXPECT_EQ(block == nullptr, result != VSCONTROL_OK);
        vscontrol_close(block);
        return result;
    }
};

TEST_F(VscontrolTest, OpenRefusesUnusableAddressesAndFamilies) {
    struct Case {
        int family;
        const char* address;
        int result;
    };
    const Case cases[] = {
        {VSCONTROL_DOOM, nullptr, VSCONTROL_BAD_ADDRESS},
        {VSCONTROL_DOOM, "", VSCONTROL_BAD_ADDRESS},
        {VSCONTROL_DOOM, "12x", VSCONTROL_BAD_ADDRESS},
        {VSCONTROL_DOOM, "-5", VSCONTROL_BAD_ADDRESS},
        {VSCONTROL_DOOM, " 4128", VSCONTROL_BAD_ADDRESS},
        {VSCONTROL_DOOM, "0", VSCONTROL_BAD_ADDRESS},
        {VSCONTROL_DOOM, "1048565", VSCONTROL_BAD_ADDRESS},  // 12 bytes leave the 1 MiB
        {VSCONTROL_DARK, "1048400", VSCONTROL_BAD_ADDRESS},
        {VSCONTROL_DOOM, "99999999999", VSCONTROL_BAD_ADDRESS},
        {0, block_address, VSCONTROL_BAD_ARGUMENT},
        {7, block_address, VSCONTROL_BAD_ARGUMENT},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(open(c.family, c.address), c.result)
            << c.family << " " << (c.address ? c.address : "null");
        EXPECT_STRNE(vscontrol_last_error(), "");
    }
    EXPECT_EQ(vscontrol_open(VSCONTROL_DOOM, block_address, nullptr), VSCONTROL_BAD_ARGUMENT);
}

TEST_F(VscontrolTest, OpenNeedsTheMachine) {
    const fs::path not_a_directory = root() / "file";
    write_file(not_a_directory, "x");
    ::setenv("VSDOS_MACHINE", not_a_directory.c_str(), 1);
    EXPECT_EQ(open(VSCONTROL_DOOM, block_address), VSCONTROL_NO_MACHINE);
    EXPECT_STRNE(vscontrol_last_error(), "");
}

TEST_F(VscontrolTest, OpenNeedsANamedVectorThatIsSet) {
    EXPECT_EQ(open(VSCONTROL_DOOM, block_address), VSCONTROL_NO_VECTOR);  // all zero
    poke(block_linear, "61000000");
    EXPECT_EQ(open(VSCONTROL_DOOM, block_address), VSCONTROL_NO_VECTOR);  // 0x61 is null
    poke(block_linear, "00010000");
    EXPECT_EQ(open(VSCONTROL_DOOM, block_address), VSCONTROL_NO_VECTOR);  // 256 is no vector
    poke(block_linear, "6100");
    set_returning_vector(0x61);
    EXPECT_EQ(open(VSCONTROL_DOOM, block_address), VSCONTROL_OK);
    EXPECT_STREQ(vscontrol_last_error(), "");
    // Each family finds its vector in its own place.
    EXPECT_EQ(open(VSCONTROL_HERETIC, block_address), VSCONTROL_OK);
    EXPECT_EQ(open(VSCONTROL_BUILD, block_address), VSCONTROL_NO_VECTOR);  // bytes 2-3
    EXPECT_EQ(open(VSCONTROL_DARK, block_address), VSCONTROL_NO_VECTOR);   // bytes 8-11
    poke(block_linear + 8, "61000000");
    EXPECT_EQ(open(VSCONTROL_DARK, block_address), VSCONTROL_OK);
}

TEST_F(VscontrolTest, RaiseReportsWhatTheVectorHolds) {
    poke(block_linear,
         "61000000"
         "0102030405060708");
    set_returning_vector(0x61);
    vscontrol_block* block = nullptr;
    ASSERT_EQ(vscontrol_open(VSCONTROL_DOOM, block_address, &block), VSCONTROL_OK);
    EXPECT_EQ(vscontrol_size(block), 12u);
    EXPECT_EQ(vscontrol_vector(block), 0x61);
    EXPECT_EQ(vscontrol_set_vector(block, 0x62), VSCONTROL_BAD_ARGUMENT);  // the block holds it

    // The block read in place, little-endian, field by field.
    vscontrol_doom_command command{};
    ASSERT_EQ(vscontrol_doom_poll(block, &command), VSCONTROL_OK);
    EXPECT_EQ(command.forwardmove, 1);
    EXPECT_EQ(command.sidemove, 2);
    EXPECT_EQ(command.angleturn, 0x0403);
    EXPECT_EQ(command.chatchar, 7);
    EXPECT_EQ(command.buttons, 8);
    vscontrol_bytes(block)[6] = 0x00;
    vscontrol_bytes(block)[7] = 0x80;
    ASSERT_EQ(vscontrol_doom_poll(block, &command), VSCONTROL_OK);
    EXPECT_EQ(command.angleturn, -32768);

    set_vector(0x61, "0000:0000");
    EXPECT_EQ(vscontrol_raise(block), VSCONTROL_NO_VECTOR);
    set_vector(0x61, "8100:0004");  // zeros, not a handler entry
    EXPECT_EQ(vscontrol_doom_poll(block, &command), VSCONTROL_HANDLER_GONE);
    EXPECT_EQ(command.forwardmove, 0);
    vscontrol_close(block);
}

TEST_F(VscontrolTest, DescentTakesItsVectorFromTheCommandLine) {
    vscontrol_block* block = nullptr;
    ASSERT_EQ(vscontrol_open(VSCONTROL_DESCENT, block_address, &block), VSCONTROL_OK);
    EXPECT_EQ(vscontrol_raise(block), VSCONTROL_NO_VECTOR);
    EXPECT_EQ(vscontrol_set_vector(block, 0), VSCONTROL_BAD_ARGUMENT);
    EXPECT_EQ(vscontrol_set_vector(block, 256), VSCONTROL_BAD_ARGUMENT);
    set_returning_vector(0x62);
    ASSERT_EQ(vscontrol_set_vector(block, 0x62), VSCONTROL_OK);
    EXPECT_EQ(vscontrol_raise(block), VSCONTROL_OK);
    vscontrol_doom_command command{};
    EXPECT_EQ(vscontrol_doom_poll(block, &command), VSCONTROL_BAD_ARGUMENT);  // not DOOM's
    vscontrol_close(block);
}

// The gamepad behind the driver: none from a driver without one, from a
// vector without the function and with no driver at all; its buttons from
// the test stick's source; a result for a vector that is no handler.
TEST_F(VscontrolTest, PadReadAsksTheDriverForTheGamepad) {
    poke(block_linear, "61000000");
    set_returning_vector(0x61);
    vscontrol_block* block = nullptr;
    ASSERT_EQ(vscontrol_open(VSCONTROL_DOOM, block_address, &block), VSCONTROL_OK);
    vscontrol_pad pad{1, 1, 1};
    EXPECT_EQ(vscontrol_pad_read(block, &pad), VSCONTROL_OK);  // no driver
    EXPECT_EQ(pad.present, 0);
    set_vector(0x33, "8100:0000");  // returns at once: AX stays the function's code
    pad = {1, 1, 1};
    EXPECT_EQ(vscontrol_pad_read(block, &pad), VSCONTROL_OK);
    EXPECT_EQ(pad.present, 0);
    load_driver("striker");
    EXPECT_EQ(vscontrol_pad_read(block, &pad), VSCONTROL_OK);
    EXPECT_EQ(pad.present, 0);

    // A (button 0), B (1), Start (6) and the D-pad's right (14); the left stick down.
    write_file(root() / "stick.script",
               "layout gamepad\nbutton 0 1\nbutton 1 1\nbutton 6 1\n"
               "button 14 1\naxis 1 32767\n");
    const RunResult load = run(
        {MOUSEDRV_PATH, "load", "--source", "virtual-test:" + (root() / "stick.script").string()},
        root());
    ASSERT_EQ(load.status, 0) << load.err;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    do {
        ASSERT_EQ(vscontrol_pad_read(block, &pad), VSCONTROL_OK);
    } while (pad.present == 0 && std::chrono::steady_clock::now() < deadline);
    EXPECT_EQ(pad.present, 1);
    EXPECT_EQ(pad.buttons,
              VSCONTROL_PAD_A | VSCONTROL_PAD_B | VSCONTROL_PAD_START | VSCONTROL_PAD_DPAD_RIGHT);
    EXPECT_EQ(pad.stick, VSCONTROL_PAD_STICK_DOWN);
    ASSERT_EQ(run({MOUSEDRV_PATH, "unload"}, root()).status, 0);

    set_vector(0x33, "8100:0004");  // zeros, not a handler entry
    pad = {1, 1, 1};
    EXPECT_EQ(vscontrol_pad_read(block, &pad), VSCONTROL_HANDLER_GONE);
    EXPECT_EQ(pad.present, 0);
    EXPECT_EQ(pad.buttons, 0);
    EXPECT_EQ(vscontrol_pad_read(block, nullptr), VSCONTROL_BAD_ARGUMENT);
    EXPECT_EQ(vscontrol_pad_read(nullptr, &pad), VSCONTROL_BAD_ARGUMENT);
    vscontrol_close(block);
}

TEST_F(VscontrolTest, EveryResultHasAText) {
    for (int result = VSCONTROL_BAD_ARGUMENT; result <= VSCONTROL_OK; ++result)
        EXPECT_STRNE(vscontrol_describe(result), vscontrol_describe(-100)) << result;
}

// The machine's memory file cut short while a game polls: the poll fails
// with a result and the reason, and the game's process stays the game's: it
// goes on to its own end, its exit step runs and its status is its own. The
// library prints nothing on the game's streams; the game says what it wants.
TEST_F(VscontrolTest, MemoryCutShortWhileAGamePollsIsAResultAndTheGameEndsItsOwnWay) {
    poke(block_linear, "60000000");
    set_returning_vector(0x60);
    const RunResult r =
        run({VSCONTROL_CLIENT_PATH, "-control", block_address, "-tics", "3", "-cut-short-at", "2"},
            root());
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out,
              "open: vector 0x60, 12 bytes\n"
              "tic 1 forward 0 side 0 turn 0 buttons 0x00\n"
              "tic 2: -1 the suite's machine cannot be opened (the machine memory " +
                  (root() / "machine" / "memory").string() +
                  " was cut short while in use; run 'vsdos reset' for a fresh machine)\n"
                  "done\n"
                  "the game's exit step\n");
    EXPECT_EQ(r.err, "");
    // The next program of the machine finds it empty and starts a fresh one.
    EXPECT_EQ(vector_of(0x60), "0000:0000");
}

// The C game under vslaunch with the Striker following a readings file
// takes the commands the game stand-in takes from the block on the same
// readings.
TEST_F(VscontrolTest, AGameInCTakesTheHandlersCommands) {
    const fs::path readings = root() / "readings";
    write_file(readings,
               "0 0 0 -3200 0 0 0x40\n0 0 0 -3200 0 0 0x104\n0 0 6144 0 0 25 0x10\n"
               "0 0 -8192 0 0 -25 0\n");
    auto tic_lines = [&](const fs::path& game, Args args) {
        fs::remove(game_dir() / "DOOM.EXE");
        fs::create_symlink(game, game_dir() / "DOOM.EXE");
        EXPECT_EQ(
            run({MOUSEDRV_PATH, "load", "--device", "striker", "--readings", readings}, root())
                .status,
            0);
        args.insert(args.begin(), "doom");
        const RunResult r = vslaunch(args);
        EXPECT_EQ(vector_of(0x60), "0000:0000");
        std::string tics;
        std::istringstream lines(r.out);
        for (std::string line; std::getline(lines, line);)
            if (line.starts_with("tic ") || line.starts_with("open: "))
                tics += line + "\n";
        return tics;
    };
    const std::string client = tic_lines(VSCONTROL_CLIENT_PATH, {"-tics", "5"});
    const std::string standin = tic_lines(GAMEPROBE_PATH, {"--tics", "5", "--hz", "0"});
    EXPECT_EQ(client, "open: vector 0x60, 12 bytes\n" + standin);
    EXPECT_NE(standin.find("tic 1 forward 25 side 0 turn 0 buttons 0x2c\n"
                           "tic 2 forward 25 side 0 turn 0 buttons 0x1d\n"),
              std::string::npos)
        << standin;
    EXPECT_NE(standin.find("tic 3 forward -25 side 0 turn -32768 buttons 0x00\n"),
              std::string::npos)
        << standin;
}

}  // namespace
}  // namespace launcher_test
