// VSLAUNCH.EXE with MOUSEDRV.COM and GAMEPROB.EXE in DOSBox gives the console
// lines and control blocks the host build's vslaunch, mousedrv and gameprobe
// give for the same settings file and readings, for a game of each handler
// family and both devices; the vector is free again after each run.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <iterator>
#include <optional>
#include <sstream>

#include "tests/common/test_machine.h"
#include "tests/dosbox/dosbox_runner.h"
#include "tests/dosbox/game_memory.h"

namespace {

using vstest::DosboxRun;
namespace fs = std::filesystem;

// The temporary stream closes at the end of the statement, so the whole text is on disk before a
// program started later reads the file. Binary mode keeps each \r\n as given.
void write_file(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    // The search resumes after the inserted text, so a replacement that itself contains `from` is
    // not replaced again. `from` must not be empty, as an empty string is found at every position.
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// The block's address differs between the builds: every mention of the one
// the game reports becomes "ADDRESS". DOS gives a program its path as
// argument 0: "arg 0: C:\DOOM.EXE" is the host's "arg 0: doom".
std::string comparable(std::string text) {
    // The first report supplies the address and the whole text is then searched for those digits:
    // after "control block at 12345", every other 12345, such as one among the listed arguments,
    // becomes ADDRESS too. Without a report only the program name is made comparable.
    const std::string marker = "control block at ";
    const std::size_t at = text.find(marker);
    if (at != std::string::npos) {
        const std::size_t from = at + marker.size();
        std::size_t to = from;
        while (to < text.size() && std::isdigit(static_cast<unsigned char>(text[to]))) ++to;
        text = replaced(text, text.substr(from, to - from), "ADDRESS");
    }
    return vstest::with_host_program_name(text);
}

// Dark Forces: bytes 12 to 15 of the block hold the device name's address.
std::string without_name_address(std::string text) {
    for (std::size_t at = text.find("\ntic "); at != std::string::npos;
         at = text.find("\ntic ", at + 1)) {
        // "\ntic " is five characters, so the search starts at the tic's number and ends at the
        // blank behind it; the dump begins one further on.
        const std::size_t hex = text.find(' ', at + 5) + 1;
        // Only a dump that starts with these four bytes is changed. Each byte takes two hex
        // digits, so bytes 12 to 15 are digits 24 to 31. "ADDRESS_" is eight characters as well,
        // which keeps the line's length and the bytes behind it in place.
        if (text.compare(hex, 8, "02000000") == 0)
            text.replace(hex + 24, 8, "ADDRESS_");
    }
    return text;
}

// Without gameprobe's own lines: those that list its arguments (DOS splits
// a quoted argument at its blanks, the host passes it whole) and those with
// floating-point numbers (the DOS runtime formats no %f); the blocks stay.
std::string without_lines_starting(std::string text, const std::string& start,
                                   const std::string& containing = "") {
    // A line goes only when it begins with `start` and also holds `containing`. The default empty
    // string is found in every line, so then `start` alone decides. Kept lines all end in a
    // newline, even if the last one had none, so both builds' texts must pass through here before
    // they are compared.
    std::string kept;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind(start, 0) != 0 || line.find(containing) == std::string::npos)
            kept += line + "\n";
    return kept;
}

// Holds bare pointers, which stay valid because all_cases() fills them from string literals only.
struct Case {
    const char* game;
    const char* program;   // the game's program file, without .EXE
    const char* device;    // MOUSEDRV's /D: and the host stand-in's --device
    const char* settings;  // %CMOUSE%\<game>.ini, none when empty
};

// GoogleTest calls this to show the parameter in its messages; without it the struct would appear
// as raw bytes.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.game << " with " << c.device;
}

// Every game, with each device; two of them with a settings file of their
// own (read with the Striker only).
std::vector<Case> all_cases() {
    const std::pair<const char*, const char*> games[] = {
        {"doom", "DOOM"},       {"doom2", "DOOM2"}, {"heretic", "HERETIC"},
        {"hexen", "HEXEN"},     {"dark", "DARK"},   {"duke3d", "DUKE3D"},
        {"quake", "QUAKE"},     {"d2", "D2"},       {"blood", "BLOOD"},
        {"rampage", "RAMPAGE"}, {"sw", "SW"}};
    std::vector<Case> cases;
    for (const auto& [game, program] : games) {
        // Eleven games with two devices make 22 cases. The settings depend on the game alone, so
        // the Gyrox runs of doom and duke3d get the file as well.
        for (const char* device : {"striker", "gyrox"}) {
            const std::string name = game;
            const char* settings = name == "doom"     ? "PDZ = 4\r\nYaw03 = -100\r\n"
                                   : name == "duke3d" ? "RDZ = 20\r\n"
                                                      : "";
            cases.push_back({game, program, device, settings});
        }
    }
    return cases;
}

// Five readings, as many as the tics asked for in game_options. Both builds get this same text; a
// change here reaches both sides of the comparison.
const char* const readings =
    "0 0 0 -4160 0 0 0x80\r\n0 0 0 0 0 25 0x10\r\n0 0 8191 0 0 -3 0\r\n"
    "0 0 -8192 3000 -2000 -19 0x26\r\n0 0 0 -900 1600 -40 0x35\r\n";

// The host gets these as separate arguments, DOS as one command line joined by blanks. The test
// looks for "tic 5 " in the output, so a lower tic count would fail there.
const char* const game_options[] = {"--tics", "5", "--hz", "0", "--dump", "hex"};

// Builds a machine of its own, puts gameprobe under the game's program name, loads the driver with
// the readings and runs vslaunch in the game's directory. The result is what vslaunch and the game
// wrote to standard output.
std::string host_vslaunch(const Case& c) {
    vstest::TestMachine machine;
    const fs::path game = machine.root() / "GAME";
    fs::create_directories(game);
    fs::create_symlink(GAMEPROBE_PATH, game / (std::string(c.program) + ".EXE"));
    if (*c.settings != 0)
        write_file(machine.cmouse_dir() / (std::string(c.game) + ".ini"), c.settings);
    write_file(machine.root() / "readings", readings);
    const vstest::RunResult load =
        machine.run({MOUSEDRV_PATH, "load", "--device", c.device, "--readings",
                     (machine.root() / "readings").string()},
                    machine.root());
    // EXPECT rather than ASSERT, since GoogleTest's ASSERT macros return without a value and
    // cannot be used in a function that returns a string.
    EXPECT_EQ(load.status, 0) << load.err;
    vstest::Args args = {VSLAUNCH_PATH, c.game};
    args.insert(args.end(), std::begin(game_options), std::end(game_options));
    const vstest::RunResult run = machine.run(args, game);
    EXPECT_EQ(run.status, 0) << run.err;
    return run.out;
}

std::string upper(std::string text) {
    // std::toupper is undefined for negative values, which a plain char above 127 may have, hence
    // the cast.
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// Carries no state; it only ties TEST_P to the Case parameter.
class DosVslaunchGame : public ::testing::TestWithParam<Case> {};

TEST_P(DosVslaunchGame, GivesTheHostBuildsLinesAndBlocks) {
    VS_SKIP_WITHOUT_DOSBOX();
    {
        const Case& c = GetParam();
        DosboxRun dosbox;
        for (const char* program : {"VSLAUNCH.EXE", "MOUSEDRV.COM", "VECTOR.COM"})
            dosbox.add_program(program);
        // GAMEPROB.EXE takes the game's place: for doom it is on the drive as DOOM.EXE, the name
        // VSLAUNCH is to start.
        fs::copy_file(vstest::dos_program_dir() / "GAMEPROB.EXE",
                      dosbox.drive() / (std::string(c.program) + ".EXE"));
        fs::create_directories(dosbox.drive() / "MOUSE");
        // The same settings the host reads from doom.ini go to MOUSE\DOOM.INI here.
        if (*c.settings != 0)
            write_file(dosbox.drive() / "MOUSE" / (upper(c.game) + ".INI"), c.settings);
        write_file(dosbox.drive() / "READINGS.TXT", readings);
        // The batch file runs in the order of these calls, so the variable has to be set before
        // the driver and the launcher run.
        dosbox.batch_line("set CMOUSE=C:\\MOUSE");
        dosbox.run("LOAD", "MOUSEDRV /D:" + upper(c.device) + " /R:READINGS.TXT");
        std::string command = std::string("VSLAUNCH ") + c.game;
        for (const char* option : game_options) command += std::string(" ") + option;
        dosbox.run("LAUNCH", command);
        // VECTOR reads its argument as hex, so this looks at 0x60, after the game has ended.
        dosbox.run("VECTOR", "VECTOR 60");
        const vstest::DosboxEnd end = dosbox.start();
        ASSERT_FALSE(end.timed_out) << end.log;
        EXPECT_EQ(dosbox.status("LOAD"), 0) << dosbox.output("LOAD");
        EXPECT_EQ(dosbox.status("LAUNCH"), 0);
        const std::string dos_out = dosbox.output("LAUNCH");
        // Shows that the game reached its last tic; otherwise two outputs that both broke off
        // early could still compare equal.
        EXPECT_NE(dos_out.find("tic 5 "), std::string::npos) << dos_out;
        std::string dos_lines = comparable(dos_out);
        std::string host_lines = comparable(host_vslaunch(c));
        const std::string game = c.game;
        // Each exception is applied to both texts, so a line dropped or masked on one side is
        // missing from the other too. All other games are compared in full.
        if (game == "dark") {
            dos_lines = without_name_address(dos_lines);
            host_lines = without_name_address(host_lines);
        } else if (game == "d2") {
            dos_lines = without_lines_starting(dos_lines, "arg ");
            host_lines = without_lines_starting(host_lines, "arg ");
        } else if (game == "quake") {
            dos_lines = without_lines_starting(dos_lines, "tic ", " pitch ");
            host_lines = without_lines_starting(host_lines, "tic ", " pitch ");
        }
        EXPECT_EQ(dos_lines, host_lines);
        EXPECT_EQ(dosbox.output("VECTOR"), "0000:0000\n");
    }
}

INSTANTIATE_TEST_SUITE_P(EveryGameAndDevice, DosVslaunchGame, ::testing::ValuesIn(all_cases()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             // GoogleTest wants unique names of letters, digits and underscores,
                             // which game and device give together: "doom_striker".
                             return std::string(info.param.game) + "_" + info.param.device;
                         });

// All runs share one DOSBox session, so their order matters: NODRIVER has to come before LOAD, and
// each VECTOR run follows the launch whose vector it looks at.
TEST(DosVslaunch, ErrorEndsAndAGivenVectorLeaveTheVectorsFree) {
    VS_SKIP_WITHOUT_DOSBOX();
    DosboxRun dosbox;
    for (const char* program : {"VSLAUNCH.EXE", "MOUSEDRV.COM", "VECTOR.COM"})
        dosbox.add_program(program);
    fs::copy_file(vstest::dos_program_dir() / "GAMEPROB.EXE", dosbox.drive() / "DOOM.EXE");
    dosbox.run("NODRIVER", "VSLAUNCH doom");
    dosbox.run("LOAD", "MOUSEDRV /D:STRIKER");
    dosbox.run("UNKNOWN", "VSLAUNCH doom3");
    // The launcher takes the vector in decimal, VECTOR in hex: 101 is 0x65, so the next run asks
    // for 65.
    dosbox.run("GIVEN", "VSLAUNCH doom -vector 101 --tics 1 --hz 0 --quiet");
    dosbox.run("VECTOR65", "VECTOR 65");
    // Only DOOM.EXE was copied to the drive, so with the driver loaded this launch fails at
    // starting the game itself.
    dosbox.run("NOGAME", "VSLAUNCH heretic");
    dosbox.run("VECTOR60", "VECTOR 60");
    const vstest::DosboxEnd end = dosbox.start();
    ASSERT_FALSE(end.timed_out) << end.log;
    EXPECT_EQ(dosbox.status("NODRIVER"), 1);
    EXPECT_NE(dosbox.output("NODRIVER")
                  .find("Selected game is doom.\n"
                        "ERROR - VEXIS driver or VEXIS device not installed.\n"),
              std::string::npos)
        << dosbox.output("NODRIVER");
    EXPECT_EQ(dosbox.status("UNKNOWN"), 1);
    EXPECT_NE(dosbox.output("UNKNOWN").find("Valid selections are:\n\tdoom\n"), std::string::npos)
        << dosbox.output("UNKNOWN");
    EXPECT_EQ(dosbox.status("GIVEN"), 0);
    const std::string given = dosbox.output("GIVEN");
    // No batch line sets CMOUSE in this test, so the warning is expected even though the launch
    // succeeds.
    EXPECT_NE(given.find("Your CMOUSE environment variable is not set"), std::string::npos)
        << given;
    EXPECT_NE(given.find("Communicating with interrupt vector 101 (0x65).\n"), std::string::npos)
        << given;
    EXPECT_EQ(dosbox.output("VECTOR65"), "0000:0000\n");
    EXPECT_EQ(dosbox.status("NOGAME"), 1);
    EXPECT_NE(dosbox.output("NOGAME").find("ERROR - Cannot launch heretic.exe.\n"),
              std::string::npos)
        << dosbox.output("NOGAME");
    EXPECT_EQ(dosbox.output("VECTOR60"), "0000:0000\n");
}

// A program file DOS will not start: its header asks for more memory than
// there is, so EXEC fails after the launcher has cut its memory for it.
std::string unstartable_program() {
    std::string file(512, '\0');
    const unsigned char header[] = {'M', 'Z', 0, 0, 1, 0, 0, 0, 2, 0, 0xFF, 0xFF, 0xFF, 0xFF,
                                    0,   0,   0, 0, 0, 0, 0, 0, 0, 0, 0x1C, 0,    0,    0};
    std::copy(std::begin(header), std::end(header), file.begin());
    return file;
}

// The first start fails in the game's directory; the second, in the
// directory the launcher started in, runs the game, whose interrupt calls
// reach the handler; the vector is free again afterwards, and so it is
// after a run whose only start fails inside EXEC.
TEST(DosVslaunch, StartsAgainAfterAFailedStartAndPutsTheVectorBack) {
    VS_SKIP_WITHOUT_DOSBOX();
    DosboxRun dosbox;
    for (const char* program : {"VSLAUNCH.EXE", "MOUSEDRV.COM", "VECTOR.COM"})
        dosbox.add_program(program);
    fs::copy_file(vstest::dos_program_dir() / "GAMEPROB.EXE", dosbox.drive() / "DOOM.EXE");
    fs::create_directories(dosbox.drive() / "GAMES");
    write_file(dosbox.drive() / "GAMES" / "DOOM.EXE", unstartable_program());
    write_file(dosbox.drive() / "GAMES" / "HERETIC.EXE", unstartable_program());
    write_file(dosbox.drive() / "READINGS.TXT", readings);
    dosbox.run("LOAD", "MOUSEDRV /D:STRIKER /R:READINGS.TXT");
    dosbox.run("AGAIN", "VSLAUNCH doom C:\\GAMES\\DOOM.EXE --tics 3 --hz 0 --dump hex");
    dosbox.run("VECTOR1", "VECTOR 60");
    dosbox.run("NEVER", "VSLAUNCH heretic C:\\GAMES\\HERETIC.EXE");
    dosbox.run("VECTOR2", "VECTOR 60");
    const vstest::DosboxEnd end = dosbox.start();
    ASSERT_FALSE(end.timed_out) << end.log;
    EXPECT_EQ(dosbox.status("LOAD"), 0) << dosbox.output("LOAD");
    const std::string again = dosbox.output("AGAIN");
    EXPECT_EQ(dosbox.status("AGAIN"), 0) << again;
    EXPECT_NE(again.find("Argument #0 = DOOM.EXE\n"), std::string::npos) << again;
    EXPECT_NE(again.find("tic 3 "), std::string::npos) << again;
    EXPECT_EQ(again.find("Cannot launch"), std::string::npos) << again;
    EXPECT_EQ(dosbox.output("VECTOR1"), "0000:0000\n");
    const std::string never = dosbox.output("NEVER");
    EXPECT_EQ(dosbox.status("NEVER"), 1) << never;
    EXPECT_NE(never.find("ERROR - Cannot launch heretic.exe.\n"), std::string::npos) << never;
    EXPECT_EQ(dosbox.output("VECTOR2"), "0000:0000\n");
}

// A DOS program of the build with the last byte of its code changed: the
// code ends where the data segment starts, whose paragraph the header's SS
// gives.
std::string with_last_code_byte_changed(const std::string& program) {
    std::ifstream file(vstest::dos_program_dir() / program, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const std::size_t header_bytes = 32;
    const std::size_t code_bytes = 16 * (static_cast<unsigned char>(bytes.at(14)) |
                                         static_cast<unsigned char>(bytes.at(15)) << 8);
    bytes.at(header_bytes + code_bytes - 1) ^= 0x5A;
    return bytes;
}

// After the game VSLAUNCH cannot take back the code it gave the game: a
// "game" stays resident just above its cut memory, or one takes its program
// file away or puts another in its place. It ends at once from what stayed, with the vector put
// back, a message on standard error (which a batch file cannot redirect) and status 255.
TEST(DosVslaunch, EndsWithTheVectorBackWhenItCannotTakeItsCodeBack) {
    VS_SKIP_WITHOUT_DOSBOX();
    struct Game {
        const char* file;
        const char* from;  // a DOS program of the build, or the batch file's text
    };
    for (const Game game :
         {Game{"DOOM.COM", "TSR.COM"}, Game{"DOOM.BAT", "ren VSLAUNCH.EXE GONE.EXE\r\n"},
          Game{"DOOM.BAT", "copy OTHER.EXE VSLAUNCH.EXE\r\n"}}) {
        SCOPED_TRACE(game.file);
        DosboxRun dosbox;
        for (const char* program : {"VSLAUNCH.EXE", "MOUSEDRV.COM", "VECTOR.COM"})
            dosbox.add_program(program);
        if (std::string(game.file) == "DOOM.COM")
            fs::copy_file(vstest::dos_program_dir() / game.from, dosbox.drive() / game.file);
        else
            write_file(dosbox.drive() / game.file, game.from);
        write_file(dosbox.drive() / "OTHER.EXE", with_last_code_byte_changed("VSLAUNCH.EXE"));
        dosbox.run("LOAD", "MOUSEDRV /D:STRIKER");
        dosbox.run("LAUNCH", "VSLAUNCH doom");
        dosbox.run("VECTOR", "VECTOR 60");
        const vstest::DosboxEnd end = dosbox.start();
        ASSERT_FALSE(end.timed_out) << end.log;
        EXPECT_EQ(dosbox.status("LOAD"), 0) << dosbox.output("LOAD");
        const std::string launch = dosbox.output("LAUNCH");
        EXPECT_EQ(dosbox.status("LAUNCH"), 255) << launch;
        EXPECT_NE(launch.find("Communicating with interrupt vector 96 (0x60).\n"),
                  std::string::npos)
            << launch;
        EXPECT_EQ(dosbox.output("VECTOR"), "0000:0000\n");
    }
}

// The memory a game started by VSLAUNCH is left, beside MOUSEDRV. While the
// game runs VSLAUNCH keeps its PSP, environment, the code its interrupt
// reaches and its data, stack and the heap it has needed (some 30 KiB of
// the 124 KiB it holds while it runs); the rest of its code and data
// segment goes to the game.
TEST(DosVslaunch, LeavesTheGameTheMemoryItDoesNotUse) {
    VS_SKIP_WITHOUT_DOSBOX();
    const std::optional<vstest::GameMemory> memory = vstest::measure_game_memory();
    ASSERT_TRUE(memory);
    std::printf("%s", memory->report().c_str());
    EXPECT_LE(memory->beside_driver - memory->started_by_vslaunch, 40ul * 1024);
    EXPECT_GE(memory->started_by_vslaunch, 544ul * 1024);
}

}  // namespace
