// vslaunch as a real process on a test machine: its console output in
// order, the game's argument vector, the vector choice, the restore.
#include "tests/launcher/launcher_rig.h"

namespace launcher_test {
namespace {

const char* const usage_text =
    "\n Launcher  <game> [<program>] [<parms>]\n\n"
    " <game>    : \t\tdoom\n"
    "\t\t\tdoom2\n\t\t\theretic\n\t\t\thexen\n\t\t\tdark\n\t\t\tduke3d\n\t\t\tquake\n\t\t\td2\n"
    "\t\t\tblood\n\t\t\trampage\n\t\t\tsw\n"
    "\n <program> : The name of the EXE file if it's not <game>.exe\n"
    " <parms>   : Additional parameters to be passed to Game\n";

const char* const valid_selections =
    "Valid selections are:\n\tdoom\n\tdoom2\n\theretic\n\thexen\n\tdark\n\tduke3d\n\tquake\n"
    "\td2\n\tblood\n\trampage\n\tsw\n";

// Fits runs of doom where CMOUSE is set but leads to no doom.ini. An unset or empty variable gives
// another last sentence, which SettingsFileMessages spells out itself.
const char* const no_settings_file =
    "Configuration file not found; using default configuration.\n"
    "Your CMOUSE environment variable does not contain\nthe path to the file doom.ini.\n";

using VslaunchRun = LauncherRig;

// Compares the complete output, so an extra line or a changed order fails. The launcher lists the
// arguments as "Argument #n", then the game prints what it received as "arg n"; both lists end
// with the four elements the launcher appends to the user's own.
TEST_F(VslaunchRun, DoomThroughVectorSixtyPrintsEveryLineInOrder) {
    load_driver("striker");
    install_game(game_dir(), "DOOM.EXE");
    // Stick full forward with hat north, then the turn-around button.
    write_file(root() / "readings", "0 0 0 -4160 0 0 0x80\n0 0 0 0 0 0 0x10\n");
    const RunResult r = vslaunch(
        {"doom", "--tics", "2", "--hz", "0", "--readings", (root() / "readings").string()});
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    // The address isn't known before the run. It is read back from the launcher's list and then
    // expected in three places: that list, the game's own list and the game's control block line.
    const std::string address = listed_address(r.out, "-control");
    ASSERT_FALSE(address.empty()) << r.out;
    const std::string expected =
        std::string(banner) + "Selected game is doom.\nLoading configuration file, doom.ini.\n" +
        no_settings_file +
        "Communicating with interrupt vector 96 (0x60).\n"
        "LAUNCHER: launching requested program.\n"
        "Argument #0 = doom\nArgument #1 = --tics\nArgument #2 = 2\nArgument #3 = --hz\n"
        "Argument #4 = 0\nArgument #5 = --readings\nArgument #6 = " +
        (root() / "readings").string() + "\nArgument #7 = -control\nArgument #8 = " + address +
        "\nArgument #9 = -nomouse\nArgument #10 = -nojoy\n\n"
        "arg 0: doom\narg 1: --tics\narg 2: 2\narg 3: --hz\narg 4: 0\narg 5: --readings\n"
        "arg 6: " +
        (root() / "readings").string() + "\narg 7: -control\narg 8: " + address +
        "\narg 9: -nomouse\narg 10: -nojoy\n"
        "doom: control block at " +
        address +
        ", interrupt 0x60\n"
        "tic 1 forward 25 side 0 turn 0 buttons 0x24\n"
        "tic 2 forward 0 side 0 turn -32768 buttons 0x00\n";
    EXPECT_EQ(r.out, expected);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(vector_of(0x60), "0000:0000");
}

// No driver is loaded and no game installed, so a help word has to be answered before the launcher
// looks for either.
TEST_F(VslaunchRun, UsageEndsWithStatusZero) {
    for (const char* word : {"-h", "/?", "-H"}) {
        SCOPED_TRACE(word);
        const RunResult r = vslaunch({word});
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, std::string(banner) + usage_text);
    }
}

// The driver is loaded and a DOOM3.EXE exists, so the name alone causes the refusal: the launcher
// goes by its own list, not by the programs it finds. No word and an empty word end the same way.
TEST_F(VslaunchRun, UnknownOrMissingGameListsTheNames) {
    load_driver("striker");
    install_game(game_dir(), "DOOM3.EXE");
    for (const Args& args : {Args{"doom3"}, Args{}, Args{""}}) {
        const RunResult r = vslaunch(args);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, std::string(banner) + valid_selections);
    }
}

// The game is selected before the device is checked, so that line still appears. On the console a
// missing driver and a driver without a device look alike; standard error has to tell the cause.
TEST_F(VslaunchRun, MissingOrUnknownDeviceEndsBeforeAnyChange) {
    struct Row {
        const char* device;  // nullptr: no driver loaded
        const char* message;
    };
    // The row without a driver has to come first, because nothing in the loop unloads a driver
    // that an earlier row has loaded.
    const Row rows[] = {
        {nullptr, "ERROR - VEXIS driver or VEXIS device not installed.\n"},
        {"none", "ERROR - VEXIS driver or VEXIS device not installed.\n"},
        {"32", "ERROR - Vorlan Striker not found.\n"},
    };
    install_game(game_dir(), "DOOM.EXE");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.device ? row.device : "no driver");
        if (row.device != nullptr)
            load_driver(row.device);
        const RunResult r = vslaunch({"doom"});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, std::string(banner) + "Selected game is doom.\n" + row.message);
        // Standard error says how to load the driver, with or without a device.
        EXPECT_NE(r.err.find(row.device != nullptr && std::string(row.device) != "none"
                                 ? "vslaunch: the driver stand-in serves another device"
                                 : "vslaunch: no driver stand-in is loaded"),
                  std::string::npos)
            << r.err;
        EXPECT_NE(r.err.find("mousedrv load"), std::string::npos);
        EXPECT_EQ(vector_of(0x60), "0000:0000");
    }
}

// Standard output is the same as for a missing driver; the real cause, a machine directory that
// others can write to, appears on standard error.
TEST_F(VslaunchRun, UnusableMachineSaysWhyBesideTheMissingDriver) {
    const fs::path open_dir = root() / "open";
    fs::create_directories(open_dir);
    // Set in a separate step because a usual umask takes write permission for others away from a
    // new directory, and the launcher would then have no reason to refuse it.
    fs::permissions(open_dir, fs::perms::all);
    ::setenv("VSDOS_MACHINE", open_dir.c_str(), 1);
    const RunResult r = vslaunch({"doom"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, std::string(banner) + "Selected game is doom.\n" +
                         "ERROR - VEXIS driver or VEXIS device not installed.\n");
    EXPECT_NE(r.err.find("vslaunch: the machine directory " + open_dir.string() +
                         " is writable by others"),
              std::string::npos)
        << r.err;
}

// An empty CMOUSE counts as unset, not as a path that lacks the file. An empty doom.ini, on the
// other hand, counts as found: it adds no message and the launch goes on.
TEST_F(VslaunchRun, SettingsFileMessages) {
    load_driver("striker");
    install_game(game_dir(), "DOOM.EXE");
    const std::string head = std::string(banner) + "Selected game is doom.\n";
    const std::string tail = "Communicating with interrupt vector 96 (0x60).\n";

    ::unsetenv("CMOUSE");
    RunResult r = vslaunch({"doom", "--tics", "0", "--quiet"});
    EXPECT_EQ(r.out.substr(0, r.out.find("LAUNCHER")),
              head +
                  "Loading configuration file, doom.ini.\n"
                  "Configuration file not found; using default configuration.\n"
                  "Your CMOUSE environment variable is not set.\n" +
                  tail);

    ::setenv("CMOUSE", "", 1);
    r = vslaunch({"doom", "--tics", "0", "--quiet"});
    EXPECT_NE(r.out.find("Your CMOUSE environment variable is not set.\n"), std::string::npos);

    ::setenv("CMOUSE", "C:\\MOUSE", 1);
    write_settings("doom", "");
    r = vslaunch({"doom", "--tics", "0", "--quiet"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out.substr(0, r.out.find("LAUNCHER")),
              head + "Loading configuration file, doom.ini.\n" + tail);
}

// The run with FMS = 0 gives the output that the unreadable "fast" has to reproduce exactly, which
// shows that the bad value works as 0. The warning must stay off standard output, or the two
// outputs would differ.
TEST_F(VslaunchRun, NumberWithoutDigitsIsNamedOnStandardErrorAlone) {
    load_driver("striker");
    install_game(game_dir(), "DOOM.EXE");
    ::setenv("CMOUSE", "C:\\MOUSE", 1);
    // Stick full forward: the walking speed FMS, here 0.
    write_file(root() / "readings", "0 0 0 -4160 0 0 0\n");
    const Args args = {
        "doom", "--tics", "1", "--hz", "0", "--readings", (root() / "readings").string()};
    write_settings("doom", "rem\n\nFMS = 0\n");
    const RunResult zero = vslaunch(args);
    write_settings("doom", "rem\n\nFMS = fast\n");
    const RunResult fast = vslaunch(args);
    ASSERT_EQ(fast.status, 0) << fast.err;
    EXPECT_EQ(fast.err,
              "vslaunch: warning: C:\\MOUSE\\doom.ini line 3: FMS = fast is not a number; it "
              "reads as 0\n");
    EXPECT_EQ(fast.out, zero.out);
    EXPECT_EQ(zero.err, "");
    // With the default settings the same stick reading gives forward 25, as in the first test, so
    // 0 shows that the value from the file was used.
    EXPECT_NE(fast.out.find("tic 1 forward 0 "), std::string::npos) << fast.out;
}

// Game = 2 would turn doom into doom2 if the file were read, as it does with the striker; here
// argument 0 stays doom and no loading line appears. No program is installed, so the start fails
// after the argument list is printed, and the vector must still be restored.
TEST_F(VslaunchRun, GyroxReadsNoSettingsAndReportsAFailedStartWithItsOwnText) {
    load_driver("gyrox");
    write_settings("doom", "Game = 2\n");
    const RunResult r = vslaunch({"doom"});
    EXPECT_EQ(r.status, 1);
    const std::string address = listed_address(r.out, "-control");
    EXPECT_EQ(r.out, std::string(banner) +
                         "Selected game is doom.\n"
                         "Communicating with interrupt vector 96 (0x60).\n"
                         "LAUNCHER: launching requested program.\n"
                         "Argument #0 = doom\nArgument #1 = -control\nArgument #2 = " +
                         address +
                         "\nArgument #3 = -nomouse\nArgument #4 = -nojoy\n\n"
                         "ERROR - Cannot launch doom.exe.\n"
                         "Please make sure the current directory is the game's directory.\n");
    EXPECT_EQ(vector_of(0x60), "0000:0000");
}

TEST_F(VslaunchRun, FailedStartWithTheStrikerNamesTheSettingsFile) {
    load_driver("striker");
    set_vector(0x60, "1234:0000");
    const RunResult r = vslaunch({"quake", "-vector", "96"});
    EXPECT_EQ(r.status, 1);
    const std::string out = r.out;
    EXPECT_NE(out.find("Communicating with interrupt vector 96 (0x60).\n"), std::string::npos);
    // If the error text is missing, find gives npos and substr throws, which fails the test here.
    EXPECT_EQ(out.substr(out.find("\n\nERROR")),
              "\n\nERROR - Cannot launch quake.exe.\n"
              "The file is neither in the current directory, nor in the path specified in "
              "quake.ini.\n");
    // The vector held a value other than zero, so this tells putting the old contents back from
    // merely clearing it. Naming 96 with -vector made the launcher use it although it wasn't free.
    EXPECT_EQ(vector_of(0x60), "1234:0000");
}

// The "Selected game" line is printed before the settings file is read, so it still says doom,
// while argument 0 and the started program follow Game = 2. Drive C: is root() here, and the
// lower-case c:\doom2dir has to find DOOM2DIR.
TEST_F(VslaunchRun, GameKeyInTheSettingsFileSwitchesTheGame) {
    load_driver("striker");
    install_game(root() / "DOOM2DIR", "DOOM2.EXE");
    write_settings("doom", "Game = 2\ndirectory = c:\\doom2dir\n");
    const RunResult r = vslaunch({"doom", "--tics", "1", "--hz", "0"}, root());
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("Selected game is doom.\nLoading configuration file, doom.ini.\n"
                         "Communicating"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("Argument #0 = doom2\n"), std::string::npos);
    EXPECT_NE(r.out.find("doom2: control block at"), std::string::npos);
}

// Fills the seven vectors the launcher searches. Their target 1234:0010 is address 0x1234 * 16 +
// 0x10 = 0x12350, where the test has written no iret, so none of them counts as free.
TEST_F(VslaunchRun, NoFreeVector) {
    load_driver("striker");
    install_game(game_dir(), "DOOM.EXE");
    for (int v = 0x60; v <= 0x66; ++v) set_vector(v, "1234:0010");
    const RunResult r = vslaunch({"doom"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, std::string(banner) +
                         "Selected game is doom.\n"
                         "Loading configuration file, doom.ini.\n" +
                         no_settings_file +
                         "ERROR - no NULL or iret interrupt vectors were found\n"
                         "in the 96 - 102 range (0x60 to 0x66).\n"
                         "You\ncan specify a vector with the -vector <decimal num>\nparameter.\n");
    for (int v = 0x60; v <= 0x66; ++v) EXPECT_EQ(vector_of(v), "1234:0010");
}

// Without -vector the launcher takes the first vector from 0x60 up that is zero or points at an
// iret instruction, byte 0xCF. A far address is segment * 16 + offset, so 0200:0000 is 0x2000,
// where the poke below writes that byte.
TEST_F(VslaunchRun, VectorChoiceAndRestore) {
    load_driver("striker");
    install_game(game_dir(), "DOOM.EXE");
    struct Row {
        const char* what;
        std::vector<std::pair<int, std::string>> taken;
        Args extra;
        int expected;
    };
    // 0x200:0 points at a 0xCF byte, 0x300:0 at a 0 byte.
    vsdos({"poke", "0x2000", "CF"});
    // In the last row a search would fail, since 0x60 to 0x66 are in use. Vector 120 (0x78) lies
    // outside that range and is in use as well, but a vector named by the user isn't tested for
    // being free.
    const Row rows[] = {
        {"0x60 and 0x61 in use", {{0x60, "0300:0000"}, {0x61, "0300:0000"}}, {}, 0x62},
        {"an iret target counts as free", {{0x60, "0200:0000"}}, {}, 0x60},
        {"-vector 120 is taken as given",
         {{0x60, "0300:0000"},
          {0x61, "0300:0000"},
          {0x62, "0300:0000"},
          {0x63, "0300:0000"},
          {0x64, "0300:0000"},
          {0x65, "0300:0000"},
          {0x66, "0300:0000"},
          {120, "0300:0004"}},
         {"-vector", "120"},
         120},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Each row starts with the searched range empty, so an earlier row can't change the
        // choice. Vector 120 isn't cleared, but just the last row sets it.
        for (int v = 0x60; v <= 0x66; ++v) set_vector(v, "0000:0000");
        for (const auto& [v, far] : row.taken) set_vector(v, far);
        Args args = {"doom"};
        args.insert(args.end(), row.extra.begin(), row.extra.end());
        args.insert(args.end(), {"--tics", "1", "--hz", "0"});
        const RunResult r = vslaunch(args);
        EXPECT_EQ(r.status, 0) << r.out << r.err;
        char line[96];
        std::snprintf(line, sizeof line, "Communicating with interrupt vector %d (0x%x).\n",
                      row.expected, row.expected);
        EXPECT_NE(r.out.find(line), std::string::npos) << r.out;
        std::snprintf(line, sizeof line, "interrupt 0x%02x\ntic 1 ", row.expected);
        EXPECT_NE(r.out.find(line), std::string::npos) << r.out;
        // This covers the chosen vector too: in the iret row 0x60 has to go back to 0200:0000, not
        // to zero.
        for (const auto& [v, far] : row.taken) EXPECT_EQ(vector_of(v), far);
        // Just the iret row has a single entry. Its neighbour 0x61 was free and must still be
        // zero.
        if (row.taken.size() == 1) {
            EXPECT_EQ(vector_of(0x61), "0000:0000");
        }
    }
}

TEST_F(VslaunchRun, ArgumentVectorsOfTheGames) {
    load_driver("striker");
    install_game(game_dir(), "DOOM2.EXE");
    install_game(game_dir(), "HERETIC.EXE");
    install_game(game_dir(), "D2.EXE");

    RunResult r = vslaunch({"DOOM2", "--tics", "0"});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("Selected game is doom2.\n"), std::string::npos);
    EXPECT_NE(r.out.find("Argument #0 = doom2\nArgument #1 = --tics\nArgument #2 = 0\n"
                         "Argument #3 = -control\n"),
              std::string::npos);

    // The launcher uses -vector and its number and still passes both on to the game, as arguments
    // 1 and 2; 100 is 0x64.
    r = vslaunch({"heretic", "-vector", "100", "--tics", "1", "--hz", "0"});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    const std::string address = listed_address(r.out, "-externdriver");
    EXPECT_NE(r.out.find("Argument #0 = heretic\nArgument #1 = -vector\nArgument #2 = 100\n"
                         "Argument #3 = --tics\nArgument #4 = 1\nArgument #5 = --hz\n"
                         "Argument #6 = 0\nArgument #7 = -externdriver\nArgument #8 = " +
                         address + "\nArgument #9 = -nomouse\nArgument #10 = -nojoy\n\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("heretic: control block at " + address + ", interrupt 0x64\ntic 1 "),
              std::string::npos);

    r = vslaunch({"d2", "--tics", "1", "--hz", "0"});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    // For d2 the address follows the vector number instead of a switch, so 96 is the element to
    // search for.
    const std::string d2_address = listed_address(r.out, "96");
    // Exactly eight elements follow the user's four.
    EXPECT_NE(r.out.find("Argument #4 = 0\nArgument #5 = -xcontrol\nArgument #6 = 96\n"
                         "Argument #7 = " +
                         d2_address +
                         "\nArgument #8 = -xname\n"
                         "Argument #9 = \"Corvana Vorlan Striker\"\nArgument #10 = -xver\n"
                         "Argument #11 = 1\nArgument #12 = -NoJoystick\n\n"),
              std::string::npos)
        << r.out;
    // The quotation marks are part of the element and must reach the game as they are.
    EXPECT_NE(r.out.find("arg 9: \"Corvana Vorlan Striker\"\n"), std::string::npos);
    EXPECT_NE(r.out.find("d2: control block at " + d2_address + ", interrupt 0x60\ntic 1 "),
              std::string::npos);
}

TEST_F(VslaunchRun, GamesUseTheirBlocksAroundEachCall) {
    // Quake hands the handler its own yaw and takes it back; d2 clears its
    // block before each call and finds the vector on its command line.
    load_driver("striker");
    install_game(game_dir(), "QUAKE.EXE");
    install_game(game_dir(), "D2.EXE");
    write_file(root() / "readings", "0 0 0 -4160 0 1 0x04\n0 0 5000 3000 -1500 3 0x04\n");
    const std::string readings = (root() / "readings").string();
    struct Row {
        const char* game;
        const char* ticks;
    };
    // The bank of d2 shows the cleared block: the sixth reading is 1, then 3, and at 32768 a unit
    // this gives 32768 and 98304, where a running sum would give 131072. The button is down in
    // both readings, so "held" stays 0x01 while "changed" drops to 0x00. Quake's yaw does carry
    // over: 8.520 is 6.872 on from the 1.648 of tic 1.
    const Row rows[] = {
        {"quake",
         "tic 1 pitch 0.000 yaw 1.648 roll 0.000 forward 160.000 side 0.000 up 0.000 "
         "buttons 0x01\n"
         "tic 2 pitch 0.000 yaw 8.520 roll 0.000 forward -320.000 side 89.600 up 0.000 "
         "buttons 0x01\n"},
        {"d2",
         "tic 1 pitch 66560 vertical 0 heading 0 sideways 0 bank 32768 forward 0 held 0x01 "
         "changed 0x01\n"
         "tic 2 pitch -24000 vertical 0 heading 12000 sideways 0 bank 98304 forward 160000 "
         "held 0x01 changed 0x00\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.game);
        const RunResult r =
            vslaunch({row.game, "--tics", "2", "--hz", "0", "--readings", readings});
        EXPECT_EQ(r.status, 0) << r.err;
        // The + 1 drops the line feed that the search includes. If no tic was printed, npos + 1
        // wraps round to 0 and the whole output is compared, so the failure message shows what
        // came instead.
        EXPECT_EQ(r.out.substr(r.out.find("\ntic 1 ") + 1), row.ticks);
    }
}

TEST_F(VslaunchRun, TheDriversReadingsFileStepsOnceForEachTicOfTheGame) {
    // The launcher's poll, in the launcher's process, takes one line a tic: the game sees
    // what it sees when it sets each tic's reading itself.
    install_game(game_dir(), "DOOM.EXE");
    // Three lines for four tics: the last tic runs past the end of the file, and both ways of
    // reading have to treat that alike.
    write_file(root() / "readings", "0 0 0 -4160 0 0 0x80\n0 0 0 0 0 0 0x10\n0 0 0 0 0 50 0\n");
    const std::string readings = (root() / "readings").string();
    load_driver("striker");
    const RunResult own = vslaunch({"doom", "--tics", "4", "--hz", "0", "--readings", readings});
    ASSERT_EQ(run({MOUSEDRV_PATH, "load", "--readings", readings}, root()).status, 0);
    const RunResult followed = vslaunch({"doom", "--tics", "4", "--hz", "0"});
    ASSERT_EQ(own.status, 0) << own.err;
    ASSERT_EQ(followed.status, 0) << followed.err;
    // The argument lists differ by the --readings pair, so the comparison has to start at the tic
    // lines.
    const auto tics = [](const std::string& out) { return out.substr(out.find("\ntic 1 ") + 1); };
    EXPECT_EQ(tics(followed.out), tics(own.out));
    EXPECT_NE(tics(own.out).find("tic 4 "), std::string::npos) << own.out;
    // After four tics the position is still 3: it stops at the number of lines.
    EXPECT_NE(run({MOUSEDRV_PATH, "status"}, root()).out.find("readings: 3 lines, next 3\n"),
              std::string::npos);
}

// The word -launch selects duke3d and isn't passed on, so both runs must print the same text,
// argument list included.
TEST_F(VslaunchRun, LaunchWordStandsForDuke3d) {
    load_driver("striker");
    install_game(game_dir(), "DUKE3D.EXE");
    // Stick full forward: the handler, running on its own stack, answers
    // the game's command 1.
    write_file(root() / "readings", "0 0 0 -4160 0 0 0\n");
    const std::string readings = (root() / "readings").string();
    const RunResult launch =
        vslaunch({"-launch", "--tics", "1", "--hz", "0", "--readings", readings});
    const RunResult duke = vslaunch({"duke3d", "--tics", "1", "--hz", "0", "--readings", readings});
    EXPECT_EQ(launch.status, 0) << launch.out << launch.err;
    EXPECT_NE(launch.out.find("Selected game is duke3d.\n"), std::string::npos);
    EXPECT_EQ(launch.out, duke.out);
    EXPECT_NE(duke.out.find("Argument #7 = -control\n"), std::string::npos) << duke.out;
    EXPECT_NE(duke.out.find("tic 1 side 0 forward -2560 turn 0 buttons 0x00000000\n"),
              std::string::npos)
        << duke.out;
    EXPECT_EQ(vector_of(0x60), "0000:0000");
}

// The launcher goes to the directory of the given program, keeps just the file name as argument 0
// and passes on what follows, so -devparm becomes argument 1. Both runs start in "elsewhere",
// which holds no game, so the directory has to come from the path.
TEST_F(VslaunchRun, ProgramPathSetsTheGameDirectory) {
    load_driver("striker");
    ::setenv("VSDOS_DRIVE_D", (root() / "d").c_str(), 1);
    install_game(root() / "d" / "GAMES" / "DOOM", "DOOM2.EXE");
    // A batch file in the game directory shows where the game was started.
    write_file(root() / "d" / "GAMES" / "DOOM" / "MYDOOM.BAT",
               "pwd\nexec " GAMEPROBE_PATH " --game doom \"$@\"\n");
    fs::create_directories(root() / "elsewhere");

    RunResult r =
        vslaunch({"doom", "D:\\GAMES\\DOOM\\DOOM2.EXE", "-devparm", "--tics", "1", "--hz", "0"},
                 root() / "elsewhere");
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("Argument #0 = DOOM2.EXE\nArgument #1 = -devparm\n"), std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("doom2: control block at"), std::string::npos);

    // Lower case and no extension: the launcher has to find GAMES/DOOM/MYDOOM.BAT from this.
    r = vslaunch({"doom", "d:\\games\\doom\\mydoom", "--tics", "1", "--hz", "0"},
                 root() / "elsewhere");
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("\n\n" + (root() / "d" / "GAMES" / "DOOM").string() + "\narg 0: "),
              std::string::npos)
        << r.out;
}

// The directory from doom.ini exists but holds no program, so the first attempt fails. The second
// finds DOOM.EXE only if the launcher has gone back to where it was started, and the first failure
// must print no error.
TEST_F(VslaunchRun, SecondAttemptStartsFromTheStartingDirectory) {
    load_driver("striker");
    fs::create_directories(root() / "EMPTY");
    install_game(game_dir(), "DOOM.EXE");
    write_settings("doom", "directory = C:\\EMPTY\n");
    const RunResult r = vslaunch({"doom", "--tics", "1", "--hz", "0"});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("tic 1 "), std::string::npos);
    EXPECT_EQ(r.out.find("ERROR"), std::string::npos);
}

// Vector 97 (0x61) is in use beforehand, so its old contents can be told from the launcher's
// handler and from zero. 100000 tics at 100 a second last about 1000 seconds, so the game can't
// end by itself before the signal.
TEST_F(VslaunchRun, TerminationWhileTheGameRunsStillRestoresTheVector) {
    load_driver("striker");
    install_game(game_dir(), "DOOM.EXE");
    set_vector(0x61, "0300:0000");
    Process launcher = start(
        {VSLAUNCH_PATH, "doom", "-vector", "97", "--tics", "100000", "--hz", "100"}, game_dir());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // The second tic shows that the handler is installed and answering; the deadline keeps the
    // loop from running forever.
    while (launcher.output_so_far().find("tic 2 ") == std::string::npos &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_NE(vector_of(0x61), "0300:0000");
    ::kill(launcher.pid(), SIGTERM);
    const RunResult r = launcher.wait();
    // A shell reports death by a signal as 128 plus its number, here 128 + 15 = 143.
    EXPECT_EQ(r.status, 128 + SIGTERM) << r.out << r.err;
    EXPECT_EQ(vector_of(0x61), "0300:0000");
}

}  // namespace
}  // namespace launcher_test
