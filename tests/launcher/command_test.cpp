// The game's argument vector, the choice of the interrupt vector, and the
// catalogue texts used as formats.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "catalogue/catalogue.h"
#include "launcher/game_command.h"
#include "launcher/vector_choice.h"

namespace launcher {
namespace {

using Args = std::vector<std::string>;

// Sets just the two fields these tests vary and leaves the rest of LaunchSettings at its defaults.
// The device kind shows only in the d2 rows, through the name after -xname.
LaunchSettings game(GameType type, device::DeviceKind kind = device::DeviceKind::striker) {
    LaunchSettings s;
    s.game_type = type;
    s.device_kind = kind;
    return s;
}

// The expected order is fixed: program, then the user's parameters, then the switches for the game
// type. Argument 2 is the program only if it starts with neither '-' nor '+'; otherwise it stays a
// parameter and the name comes from the settings. That is why "-launch" as argument 1 still gives
// "duke3d".
TEST(GameCommand, ProgramParametersAndSwitches) {
    struct Row {
        const char* what;
        Args args;
        LaunchSettings settings;
        Args expected;
        const char* directory;  // nullptr: none from the program argument
    };
    // A program path is cut at its last backslash: C:\GAMES\DOOM\DOOM2.EXE gives the directory
    // C:\GAMES\DOOM and the program DOOM2.EXE, and the path itself is not passed on as a
    // parameter.
    const Row rows[] = {
        {"parameters follow the game name",
         {"VSLAUNCH", "doom", "-warp", "1", "1"},
         game(GameType::doom),
         {"doom", "-warp", "1", "1", "-control", "4660", "-nomouse", "-nojoy"},
         nullptr},
        {"a program path sets the directory",
         {"VSLAUNCH", "doom", "C:\\GAMES\\DOOM\\DOOM2.EXE", "-devparm"},
         game(GameType::doom),
         {"DOOM2.EXE", "-devparm", "-control", "4660", "-nomouse", "-nojoy"},
         "C:\\GAMES\\DOOM"},
        {"a program without directory",
         {"VSLAUNCH", "doom", "mydoom"},
         game(GameType::doom),
         {"mydoom", "-control", "4660", "-nomouse", "-nojoy"},
         nullptr},
        {"argument 2 starting with + is a parameter",
         {"VSLAUNCH", "doom", "+map", "e1m1"},
         game(GameType::doom),
         {"doom", "+map", "e1m1", "-control", "4660", "-nomouse", "-nojoy"},
         nullptr},
        {"-vector stays in the game's arguments",
         {"VSLAUNCH", "heretic", "-vector", "100"},
         game(GameType::heretic),
         {"heretic", "-vector", "100", "-externdriver", "4660", "-nomouse", "-nojoy"},
         nullptr},
        {"the settings' type names the game",
         {"VSLAUNCH", "doom"},
         game(GameType::doom2),
         {"doom2", "-control", "4660", "-nomouse", "-nojoy"},
         nullptr},
        {"dark", {"VSLAUNCH", "dark"}, game(GameType::dark), {"dark", "/a4660"}, nullptr},
        {"build",
         {"VSLAUNCH", "-launch"},
         game(GameType::duke3d),
         {"duke3d", "-control", "4660"},
         nullptr},
        {"quake",
         {"VSLAUNCH", "quake"},
         game(GameType::quake),
         {"quake", "-control", "4660", "-nomouse", "-nojoy"},
         nullptr},
        {"d2 with the striker",
         {"VSLAUNCH", "d2"},
         game(GameType::d2),
         {"d2", "-xcontrol", "97", "4660", "-xname", "\"Corvana Vorlan Striker\"", "-xver", "1",
          "-NoJoystick"},
         nullptr},
        {"d2 with the gyrox",
         {"VSLAUNCH", "d2", "D:\\D2\\D2.EXE"},
         game(GameType::d2, device::DeviceKind::gyrox),
         {"D2.EXE", "-xcontrol", "97", "4660", "-xname", "\"Corvana Gyrox 2\"", "-xver", "1",
          "-NoJoystick"},
         "D:\\D2"},
        {"the last backslash splits",
         {"VSLAUNCH", "sw", "\\A\\B\\SW.EXE"},
         game(GameType::sw),
         {"SW.EXE", "-control", "4660"},
         "\\A\\B"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // The same block address and vector serve every row, so the expected switches can spell
        // them out in decimal. 4660 appears in each row, joined to /a for dark; 97 appears only
        // for d2, ahead of the address.
        const GameCommand command = build_game_command(row.args, row.settings, 4660, 97);
        EXPECT_EQ(command.arguments, row.expected);
        // A null expectation means that no directory was set. It needs its own branch, since
        // comparing the directory with a null pointer as text would be undefined.
        if (row.directory == nullptr) {
            EXPECT_FALSE(command.directory);
        } else {
            EXPECT_EQ(command.directory, row.directory);
        }
    }
}

// A usable -vector from 1 to 255 wins outright; anything else falls back to the first free vector
// from 0x60 up to 0x66, and 0 reports that none is free. The option is looked for from argument 2
// on, because argument 1 is the game.
TEST(VectorChoice, OptionOrScanOfSixtyToSixtySix) {
    struct Row {
        const char* what;
        Args args;
        std::set<int> taken;
        int expected;
    };
    const std::set<int> all = {0x60, 0x61, 0x62, 0x63, 0x64, 0x65, 0x66};
    // The number is read by its leading digits, so "99abc" gives 99 while "x12" gives nothing and
    // scans. 256 and -5 lie outside the vector table and scan as well. With 0x60 taken, "-vector
    // 0" ends at 0x61.
    const Row rows[] = {
        {"first free", {"V", "doom"}, {}, 0x60},
        {"0x60 and 0x61 taken", {"V", "doom"}, {0x60, 0x61}, 0x62},
        {"all seven taken", {"V", "doom"}, all, 0},
        {"-vector 120 is taken as given", {"V", "doom", "-vector", "120"}, all, 120},
        {"any case", {"V", "doom", "-VECTOR", "100"}, {}, 100},
        {"the first -vector counts", {"V", "doom", "-vector", "101", "-vector", "102"}, {}, 101},
        {"-vector 0 scans", {"V", "doom", "-vector", "0"}, {0x60}, 0x61},
        {"missing number scans", {"V", "doom", "-vector"}, {}, 0x60},
        {"not a number scans", {"V", "doom", "-vector", "x12"}, {}, 0x60},
        {"leading digits count", {"V", "doom", "-vector", "99abc"}, {}, 99},
        {"beyond the table scans", {"V", "doom", "-vector", "256"}, {}, 0x60},
        {"negative scans", {"V", "doom", "-vector", "-5"}, {}, 0x60},
        {"a game named -vector is not the option", {"V", "-vector", "100"}, {}, 0x60},
        {"-vector as argument 2", {"V", "doom", "-vector", "255"}, {}, 255},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Records each vector the scan asks about, so that the test can tell a chosen option from
        // a scan that happened to end at the same number.
        std::vector<int> asked;
        const int vector = find_free_vector(row.args, [&](int n) {
            asked.push_back(n);
            return row.taken.count(n) == 0;
        });
        EXPECT_EQ(vector, row.expected);
        // vector_option gives 0 for an absent or unusable option, and those rows may scan. For
        // "-vector 120" with all seven taken it gives 120, and the callback must not have been
        // called at all.
        if (vector_option(row.args) != 0) {
            EXPECT_TRUE(asked.empty()) << "the scan must not run when -vector is given";
        }
    }
}

// A translated catalogue may hold any directive; only "%s" and "%%" are
// filled, so printf never looks for arguments that were not passed.
TEST(FillText, OnlySAndPercentAreFilled) {
    struct Row {
        const char* format;
        const char* expected;
    };
    // One value fills each "%s", so "%s und %s" repeats it. "%%" shrinks to a single '%', while
    // "%d", "%n", "%x" and a lone '%' at the end pass through unchanged.
    const Row rows[] = {
        {"Corvana Entertainment launch program, Version %s.",
         "Corvana Entertainment launch program, Version 2.3."},
        {"%s und %s", "2.3 und 2.3"},
        {"%d%n %x %s", "%d%n %x 2.3"},
        {"100%% %s %", "100% 2.3 %"},
        {"", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.format);
        EXPECT_EQ(catalogue::fill_text(row.format, "2.3"), row.expected);
    }
}

}  // namespace
}  // namespace launcher
