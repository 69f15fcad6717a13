// vsrun as a real process on a test machine of its own, with the game
// stand-in as doom, doom2 and heretic: its console output, the game's
// argument vector, the vector choice and restore, and the debug table.
#include "tests/launcher/launcher_rig.h"

namespace vsrun_test {
namespace {

using launcher_test::Args;
using launcher_test::RunResult;
namespace fs = std::filesystem;

// vsrun's opening lines up to the settings file.
const std::string head =
    "Vorlan Striker launch program.\n"
    "Plays DOOM, DOOM II and Heretic with the Vorlan Striker, set up by VORLAN.CFG.\n"
    "Free software of the vsuite project, without any warranty.\n"
    "Use it at your own risk.\n"
    "Version 3.0\n"
    "Loading configuration file, \"vorlan.cfg\".\n";
// Follows the opening lines when the game folder has no VORLAN.CFG; a run that finds the file
// prints neither line.
const std::string no_config = "Configuration file not found.\nUsing default configuration.\n";
const std::string no_vector =
    "Error: no NULL or iret interrupt vectors were found in the 0x60 to 0x66\n"
    "range.  You can specify a vector with the -vector 0x<num> parameter.\n";

// Builds the table of a ring without records: 72 entries, three to a row, so 24 rows below the
// heading.
std::string zero_table() {
    std::string table = "Debug results:\n";
    for (int i = 0; i < 72; ++i) {
        char entry[40];
        std::snprintf(entry, sizeof entry, "%2d@     0=      0&     0, ", i);
        table += entry;
        if (i % 3 == 2)
            table += '\n';
    }
    return table;
}

// The length is compared first, since the subtraction of sizes would wrap around for a text
// shorter than its tail.
bool ends_with(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() &&
           text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// Runs vsrun inside the game folder, where it finds both its settings file and the game program.
class VsrunRun : public launcher_test::LauncherRig {
  protected:
    // Tests pass only what follows the program name; the path is put in front here.
    RunResult vsrun(Args args) {
        args.insert(args.begin(), VSRUN_PATH);
        return run(std::move(args), game_dir());
    }
    void write_config(const std::string& text) { write_file(game_dir() / "VORLAN.CFG", text); }
    // A readings script for the stand-in, one line per tic.
    std::string readings(const std::string& lines) {
        // One fixed path is used, so a second call replaces the script of the first.
        const fs::path path = root() / "readings";
        write_file(path, lines);
        return path.string();
    }
    // Every vector of the scanned range pointing at a zero byte, not an iret.
    void occupy(int first, int last) {
        // Both ends are included. The odd address is also easy to recognise when a test checks
        // that the vector came back.
        for (int v = first; v <= last; ++v) set_vector(v, "1234:0010");
    }
};

TEST_F(VsrunRun, WithoutConfigStartsDoom2OnItsOwnVector) {
    load_driver("striker");
    install_game(game_dir(), "DOOM2.EXE");
    // Full forward with hat north; the turn-around button with the spinner;
    // full throttle with a small spinner turn. The stick's return to the
    // middle still counts as a flick on tic 3 (the smoothed change is 32).
    const std::string script =
        readings("0 0 0 -4160 0 0 0x80\n0 0 0 0 0 25 0x10\n0 0 8191 0 0 -3 0\n");
    // The output is compared whole, so the order of vsrun's lines and the game's lines is checked
    // too. vsrun lists the arguments before the start and the game prints those it received, which
    // must agree.
    const RunResult r = vsrun({"--tics", "3", "--hz", "0", "--readings", script});
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    // The block's address is known only at run time, so it is taken from the output and then
    // expected wherever it recurs.
    const std::string address = listed_address(r.out, "-control");
    ASSERT_FALSE(address.empty()) << r.out;
    // Buttons 0x24 on tic 1 select weapon 5 for hat north. On tic 2 the half turn replaces the
    // spinner's own turn. On tic 3 three counts at full throttle give the third table value, 1251,
    // unscaled.
    const std::string expected =
        head + no_config +
        "Selected game is doom2.\n"
        "Communicating with interrupt vector 0x60\n"
        "Control: launching program.\n"
        "Argument #0 = doom2\nArgument #1 = --tics\nArgument #2 = 3\nArgument #3 = --hz\n"
        "Argument #4 = 0\nArgument #5 = --readings\nArgument #6 = " +
        script + "\nArgument #7 = -control\nArgument #8 = " + address +
        "\nArgument #9 = -nomouse\n\n" +
        "arg 0: doom2\narg 1: --tics\narg 2: 3\narg 3: --hz\narg 4: 0\narg 5: --readings\n"
        "arg 6: " +
        script + "\narg 7: -control\narg 8: " + address + "\narg 9: -nomouse\n" +
        "doom2: control block at " + address +
        ", interrupt 0x60\n"
        "tic 1 forward 25 side 0 turn 0 buttons 0x24\n"
        "tic 2 forward 0 side 0 turn -32768 buttons 0x00\n"
        "tic 3 forward 25 side 0 turn -1251 buttons 0x00\n";
    EXPECT_EQ(r.out, expected);
    EXPECT_EQ(r.err, "");
    // The vector was null before the run and must be null again after the game ends.
    EXPECT_EQ(vector_of(0x60), "0000:0000");
}

TEST_F(VsrunRun, GameSettingPicksTheBlockAndTheControlOption) {
    struct Row {
        const char* config;
        const char* program;
        const char* name;
        const char* option;
        const char* script;
        const char* tics;
    };
    // Hateast 7 turns the weapon byte into 0x04 | 6 << 3 = 0x34. A roll of 3200 is 50 counts, and
    // arriving in one step it counts as a flick, hence the full -24 instead of -18. In Heretic the
    // new press of hat west on tic 3 sets only its flag; the look moves from tic 4 on.
    const Row rows[] = {
        {"Game = 1\nHateast 7\n", "DOOM.EXE", "doom", "-control",
         "0 0 0 0 0 0 0x40\n0 0 0 0 3200 0 0x05\n",
         "tic 1 forward 0 side 0 turn 0 buttons 0x34\n"
         "tic 2 forward 0 side -24 turn 0 buttons 0x03\n"},
        {"game=3\n", "HERETIC.EXE", "heretic", "-externdriver",
         "0 0 0 0 0 0 0x80\n0 0 0 0 0 0 0x80\n0 0 0 0 0 0 0x20\n0 0 0 0 0 0 0x20\n",
         "tic 1 forward 0 side 0 turn 0 look -10 buttons 0x0000\n"
         "tic 2 forward 0 side 0 turn 0 look -20 buttons 0x0000\n"
         "tic 3 forward 0 side 0 turn 0 look -20 buttons 0x0020\n"
         "tic 4 forward 0 side 0 turn 0 look -10 buttons 0x0000\n"},
    };
    // Loaded once for both rows; each row then installs its own game and replaces the settings
    // file.
    load_driver("striker");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        install_game(game_dir(), row.program);
        write_config(row.config);
        // The quiet run checks vsrun's own lines: the game's name, the absence of the missing-file
        // message, and the address after the option that belongs to this game.
        const RunResult r =
            vsrun({"--tics", "4", "--hz", "0", "--quiet", "--readings", readings(row.script)});
        ASSERT_EQ(r.status, 0) << r.out << r.err;
        EXPECT_NE(r.out.find(std::string("Selected game is ") + row.name + ".\n"),
                  std::string::npos);
        EXPECT_EQ(r.out.find("Configuration file not found"), std::string::npos);
        EXPECT_NE(r.out.find(std::string("Argument #0 = ") + row.name + "\n"), std::string::npos);
        EXPECT_FALSE(listed_address(r.out, row.option).empty()) << r.out;
        // --quiet: the stand-in prints nothing, so ask again without it.
        const RunResult shown =
            vsrun({"--tics", "4", "--hz", "0", "--readings", readings(row.script)});
        const std::string tics = shown.out.substr(shown.out.find("tic 1 "));
        // Only as much as the row lists is compared, because four tics are run while the DOOM row
        // gives two.
        EXPECT_EQ(tics.substr(0, std::string(row.tics).size()), row.tics);
        EXPECT_EQ(vector_of(0x60), "0000:0000");
    }
}

// Follows the debug ring through a real run, from the spinner readings to the table that vsrun
// prints after the game has ended.
TEST_F(VsrunRun, DebugModeRecordsLargeSpinnerReadingsInItsRing) {
    load_driver("striker");
    install_game(game_dir(), "DOOM2.EXE");
    write_config("Debug 1\n");
    // Two small readings make no record; 80 at 25 fill the ring and wrap.
    std::string script = "0 0 0 0 0 19 0\n0 0 0 0 0 -19 0\n";
    for (int i = 0; i < 80; ++i) script += "0 0 0 0 0 25 0\n";
    // 82 tics use up the whole script: two readings of 19 counts, under the limit of 20, then the
    // 80 that are recorded.
    const RunResult r =
        vsrun({"--tics", "82", "--hz", "0", "--quiet", "--readings", readings(script)});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string opening = head + "Debug mode enabled.\nSelected game is doom2.\n";
    // The settings file exists here, so the debug line follows the opening lines directly.
    EXPECT_EQ(r.out.substr(0, opening.size()), opening);
    const std::size_t table_at = r.out.find("Debug results:\n");
    ASSERT_NE(table_at, std::string::npos) << r.out;
    const std::string table = r.out.substr(table_at);
    // Entries of 26 characters while the time stamps stay below a million.
    std::vector<long> stamps;
    // The heading line is skipped, leaving rows of entries alone.
    std::istringstream lines(table.substr(table.find('\n') + 1));
    for (std::string line; std::getline(lines, line);) {
        // Steps by whole entries: 2 for the index, 6 for the time, 7 for the spinner, 6 for the
        // turn and 5 for the signs and the space make 26.
        for (std::size_t at = 0; at + 26 <= line.size(); at += 26) {
            int index = -1, yaw = 0, turn = 0;
            long stamp = -1;
            ASSERT_EQ(
                std::sscanf(line.c_str() + at, "%d@%ld= %d&%d, ", &index, &stamp, &yaw, &turn), 4)
                << line;
            // The entries are printed by position in the ring, not by age, so the index must equal
            // the number of entries read so far.
            EXPECT_EQ(index, static_cast<int>(stamps.size()));
            EXPECT_EQ(yaw, 25);
            EXPECT_EQ(turn, 8615);  // 13788 at throttle 0: five eighths
            stamps.push_back(stamp);
        }
    }
    ASSERT_EQ(stamps.size(), 72u) << table;
    // One line end for the heading and 24 for the rows.
    EXPECT_EQ(std::count(table.begin(), table.end(), '\n'), 25);
    // Records 0 to 7 were written again after record 71.
    for (std::size_t i = 1; i < 72; ++i) {
        // Time runs backwards only between records 7 and 8: record 7 was last written by the 80th
        // large reading, record 8 by the 9th.
        if (i != 8) {
            EXPECT_LE(stamps[i - 1], stamps[i]) << i;
        }
    }
    // Record 71 holds the 72nd reading and record 0 the 73rd. Equal stamps are allowed, since two
    // tics can fall within one millisecond.
    EXPECT_LE(stamps[71], stamps[0]);
}

// Games 0 and 4 lie on either side of the valid 1 to 3. No driver is loaded, yet the message is
// about the game, so the game is checked before the device. The table still follows, with nothing
// in it.
TEST_F(VsrunRun, NoGameSelectedPrintsTheZeroTableInDebugMode) {
    for (const char* config : {"Debug 1\nGame 0\n", "Debug = 1\nGame = 4\n"}) {
        SCOPED_TRACE(config);
        write_config(config);
        const RunResult r = vsrun({});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, head +
                             "Debug mode enabled.\nSelected game is none.\n"
                             "ERROR - Unknown game or no game was requested.\n" +
                             zero_table());
    }
}

TEST_F(VsrunRun, MissingOrOtherDeviceStartsNothing) {
    struct Row {
        const char* device;  // nullptr: no driver loaded
        const char* message;
    };
    // The row without a driver must come first, because a driver loaded for one row stays in the
    // machine for the next.
    const Row rows[] = {
        {nullptr, "ERROR - VEXIS driver or VEXIS device not installed.\n"},
        {"none", "ERROR - VEXIS driver or VEXIS device not installed.\n"},
        {"32", "ERROR - Vorlan Striker not found.\n"},
        {"gyrox", "ERROR - Vorlan Striker not found.\n"},
    };
    install_game(game_dir(), "DOOM2.EXE");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.device ? row.device : "no driver");
        if (row.device != nullptr)
            load_driver(row.device);
        const RunResult r = vsrun({});
        EXPECT_EQ(r.status, 1);
        // The output ends with the message and has no line about a vector, so the device is
        // checked before a vector is chosen.
        EXPECT_EQ(r.out, head + no_config + "Selected game is doom2.\n" + row.message);
        // The advice on loading the driver goes to the error stream, apart from the messages on
        // the console.
        EXPECT_NE(r.err.find("vsrun: "), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("mousedrv load"), std::string::npos) << r.err;
        // No handler was installed, so the vector is still null.
        EXPECT_EQ(vector_of(0x60), "0000:0000");
    }
}

// The scan goes upward from 0x60, so with the first three vectors in use it must settle on 0x63.
TEST_F(VsrunRun, VectorScanTakesNullOrIretAndPutsItBack) {
    load_driver("striker");
    install_game(game_dir(), "DOOM2.EXE");
    occupy(0x60, 0x62);
    RunResult r = vsrun({"--tics", "1", "--hz", "0"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("Communicating with interrupt vector 0x63\n"), std::string::npos);
    EXPECT_NE(r.out.find(", interrupt 0x63\ntic 1 "), std::string::npos) << r.out;
    EXPECT_EQ(vector_of(0x63), "0000:0000");
    // A vector that was passed over is not changed by the run.
    EXPECT_EQ(vector_of(0x62), "1234:0010");

    // A vector pointing at an interrupt return is free too; its contents come back.
    set_vector(0x63, "2000:0000");
    // 2000:0000 is linear 0x20000, and the byte CF placed there is the interrupt return the scan
    // looks for.
    vsdos({"poke", "0x20000", "CF"});
    r = vsrun({"--tics", "1", "--hz", "0"});
    EXPECT_NE(r.out.find(", interrupt 0x63\ntic 1 "), std::string::npos) << r.out;
    // The old pointer itself must return; putting back a null vector would pass the first half of
    // this test but fail here.
    EXPECT_EQ(vector_of(0x63), "2000:0000");
}

// With the whole scanned range in use, a scan would fail, so a successful run shows that the given
// vector is taken without a test of its contents.
TEST_F(VsrunRun, VectorOptionIsUsedAsGivenAndPassedOn) {
    load_driver("striker");
    install_game(game_dir(), "DOOM2.EXE");
    occupy(0x60, 0x66);
    const RunResult r = vsrun({"--tics", "1", "--hz", "0", "-VECTOR", "0x65"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("Communicating with interrupt vector 0x65\n"), std::string::npos);
    // The option stays among the game's arguments, in the case it was typed, ahead of the control
    // option.
    EXPECT_NE(r.out.find("Argument #5 = -VECTOR\nArgument #6 = 0x65\nArgument #7 = -control\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find(", interrupt 0x65\ntic 1 "), std::string::npos) << r.out;
    // The vector was in use, so its former pointer has to come back, not null.
    EXPECT_EQ(vector_of(0x65), "1234:0010");
}

// Unlike the end without a game, this one prints no debug table although debug mode is on; the
// exact comparison of the output holds it to that.
TEST_F(VsrunRun, NoFreeVectorEndsAtOnceWithStatusOne) {
    load_driver("striker");
    install_game(game_dir(), "DOOM2.EXE");
    write_config("Debug 1\n");
    occupy(0x60, 0x66);
    const RunResult r = vsrun({"-vector", "97"});  // not 0x hexadecimal: the scan runs
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, head + "Debug mode enabled.\nSelected game is doom2.\n" + no_vector);
    // A failed scan only looks: all seven vectors keep their contents.
    for (int v = 0x60; v <= 0x66; ++v) EXPECT_EQ(vector_of(v), "1234:0010");
}

TEST_F(VsrunRun, ProgramNamedOnTheCommandLineOrMissing) {
    load_driver("striker");
    install_game(game_dir(), "DOOM2.EXE");
    // A first argument without a dash names the program, so it becomes argument 0 as typed and the
    // name from the settings is not added.
    RunResult r = vsrun({"doom2.exe", "--tics", "1", "--hz", "0"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("Argument #0 = doom2.exe\nArgument #1 = --tics\n"), std::string::npos);
    EXPECT_NE(r.out.find("\ntic 1 "), std::string::npos) << r.out;

    // A program that cannot be started is said, status 1; all is put back,
    // and the debug table still follows.
    r = vsrun({"nosuch", "-warp"});
    EXPECT_EQ(r.status, 1);
    // Only the end is compared, since the opening lines are covered elsewhere. The address is
    // again taken from the output, as it is listed before the start fails.
    EXPECT_TRUE(ends_with(r.out,
                          "Argument #0 = nosuch\nArgument #1 = -warp\nArgument #2 = -control\n"
                          "Argument #3 = " +
                              listed_address(r.out, "-control") +
                              "\nArgument #4 = -nomouse\n\n"
                              "ERROR - The program nosuch could not be started.\n"))
        << r.out;
    // The handler was in place before the start was tried, so the failure path has to restore the
    // vector as well.
    EXPECT_EQ(vector_of(0x60), "0000:0000");

    // Without a game in the folder, as the game of the settings.
    fs::remove(game_dir() / "DOOM2.EXE");
    // Debug mode is switched on only for this last run, where the table must follow the error
    // message directly.
    write_config("Debug 1\n");
    // Without arguments the name comes from the settings, where Game is still 2, so doom2 is tried
    // and its file is gone.
    r = vsrun({});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("\nERROR - The program doom2 could not be started.\nDebug results:\n"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(vector_of(0x60), "0000:0000");
}

}  // namespace
}  // namespace vsrun_test
