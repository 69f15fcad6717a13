// VSMENU.EXE in DOSBox against the host build's vsmenu run headless: the
// same input scripts give the same screenshots, pixel for pixel, and the
// same six settings files, byte for byte; Launch Game hands over to
// VSLAUNCH.EXE, which starts the game. The start to the first drawn screen
// is measured and printed.
#include <cctype>
#include <chrono>
#include <map>
#include <vector>

#include "tests/dosbox/dosbox_runner.h"
#include "tests/dosbox/game_memory.h"
#include "tests/dosbox/graphical_compare.h"
#include "tests/menu/menu_rig.h"

namespace {

using vstest::crlf;
using vstest::DosboxRun;
namespace fs = std::filesystem;

// A script whose "{NAME}" marks are screenshots, written by each platform
// into a file of its own.
struct Case {
    const char* what;
    const char* script;
};

// Every screen of the menu, its sliders by keys and presses, the DOOM hat
// grid, Set Directories with typing, Default, Cancel, OK and Exit; each
// leaves through the main menu's Exit, which writes the six files.
const Case cases[] = {
    {"main menu", "{start}key Down Down\n{heretic}key Up Up Up\n{exit}key Esc\n"},
    {"doom sliders and cancel",
     "key Enter\n{doom}key Right Right\n{faster}key Tab\nkey Left\n{strafe}key Esc Esc\n"},
    {"doom hat grid and ok",
     "key Enter\nmouse 250 200\npress\nrelease\n{pressed}key Down\n{down}mouse 265 450\n"
     "press\nrelease\n{back}key Esc\n"},
    {"doom2 default and cancel",
     "key Down Enter\nkey Right\nkey ShiftTab Enter\n{default}key ShiftTab ShiftTab Enter\n"
     "key Esc\n"},
    {"heretic slider by press and ok",
     "key Down Down Enter\nmouse 515 57\npress\n{held}release\n{heretic}mouse 265 450\n"
     "press\nrelease\nkey Esc\n"},
    {"hexen", "key Down Down Down Enter\n{hexen}key Left Left Left\n{slower}key Esc Esc\n"},
    {"dark forces alternate line",
     "key Down Down Down Down Enter\n{dark}key Tab Tab Tab Tab\ntype x -fast\n{typed}"
     "key ShiftTab\nkey Esc Esc\n"},
    {"duke nukem spinner", "key Up Up Up Enter\n{duke}key Tab\nkey Right\n{spinner}key Esc Esc\n"},
    {"set directories typing and ok",
     "key Up Up Enter\n{directories}key Tab Tab\ntype C:\\GAMES\\HERETIC\n{editing}"
     "mouse 200 405\npress\nrelease\n{main}key Esc\n"},
};

std::string upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::map<std::string, std::string> files_in(const fs::path& dir) {
    std::map<std::string, std::string> files;
    if (!fs::is_directory(dir))
        return files;
    for (const auto& entry : fs::directory_iterator(dir))
        files[upper(entry.path().filename().string())] = launcher_test::read_text(entry.path());
    return files;
}

class DosVsmenu : public menu_test::MenuRig {
  protected:
    // The host's screenshots and files for each case.
    struct HostRun {
        std::vector<fs::path> shots;
        std::map<std::string, std::string> files;
        int status = -1;
    };
    HostRun host_run(std::size_t index) {
        HostRun run;
        fs::remove_all(root() / "MOUSE");
        fs::create_directories(root() / "MOUSE");
        const std::string script =
            vstest::with_host_shots(cases[index].script, root(), index, run.shots);
        const launcher_test::RunResult r = menu(script);
        run.status = r.status;
        EXPECT_EQ(r.status, 0) << cases[index].what << ": " << r.err;
        run.files = files_in(root() / "MOUSE");
        return run;
    }
};

// The DOS side's names: C:\S<i>.TXT, C:\M<i>\, C:\P<i>_<k>.PNG.
TEST_F(DosVsmenu, TheHostsScriptsGiveTheSameScreensAndFiles) {
    VS_SKIP_WITHOUT_DOS32_PROGRAM("VSMENU.EXE");
    load_driver("striker");  // the host's scripts press through the driver's mouse
    DosboxRun dosbox;
    dosbox.add_program("VSMENU.EXE");
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const std::string n = std::to_string(i);
        fs::create_directories(dosbox.drive() / ("M" + n));
        const std::string script = vstest::with_shots(
            cases[i].script, [&](int k) { return "C:\\" + vstest::dos_shot(i, k); });
        std::ofstream(dosbox.drive() / ("S" + n + ".TXT"), std::ios::binary) << crlf(script);
        dosbox.batch_line("set CMOUSE=C:\\M" + n);
        dosbox.batch_line("set VSDOS_INPUT=C:\\S" + n + ".TXT");
        dosbox.run("V" + n, "VSMENU");
    }
    const vstest::DosboxEnd end = dosbox.start(std::chrono::seconds(120));
    ASSERT_FALSE(end.timed_out) << end.log;

    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].what);
        const std::string n = std::to_string(i);
        const HostRun host = host_run(i);
        EXPECT_EQ(dosbox.status("V" + n), host.status) << dosbox.output("V" + n);
        EXPECT_EQ(dosbox.output("V" + n), closing_lines);
        ASSERT_NO_FATAL_FAILURE(
            vstest::expect_same_shots(cases[i].script, host.shots, dosbox.drive(), i));
        const std::map<std::string, std::string> dos_files = files_in(dosbox.drive() / ("M" + n));
        EXPECT_EQ(dos_files.size(), 6u);
        EXPECT_EQ(dos_files, host.files);
    }
}

// Launch Game on the DOOM screen.
constexpr const char* launch_game_keys =
    "key Enter\nkey ShiftTab ShiftTab ShiftTab ShiftTab\nkey Enter\n";

// A drive on which VSMENU launches DOOM: VSMENU, VSLAUNCH and MOUSEDRV, the
// DOS program `game` as C:\GAME\DOOM.EXE, the settings in C:\MOUSE (CMOUSE)
// naming its folder, Launch Game's keys in C:\LAUNCH.TXT, the driver loaded.
void prepare_launch(DosboxRun& dosbox, const char* game) {
    for (const char* program : {"VSMENU.EXE", "VSLAUNCH.EXE", "MOUSEDRV.COM"})
        dosbox.add_program(program);
    fs::create_directories(dosbox.drive() / "GAME");
    fs::copy_file(vstest::dos_program_dir() / game, dosbox.drive() / "GAME" / "DOOM.EXE");
    fs::create_directories(dosbox.drive() / "MOUSE");
    std::ofstream(dosbox.drive() / "MOUSE" / "DOOM.INI", std::ios::binary)
        << "directory = C:\\GAME\r\n";
    std::ofstream(dosbox.drive() / "LAUNCH.TXT", std::ios::binary) << crlf(launch_game_keys);
    dosbox.batch_line("set CMOUSE=C:\\MOUSE");
    dosbox.run("LOAD", "MOUSEDRV /D:STRIKER");
}

TEST_F(DosVsmenu, LaunchGameHandsOverToVslaunchWhichStartsTheGame) {
    VS_SKIP_WITHOUT_DOS32_PROGRAM("VSMENU.EXE");
    DosboxRun dosbox;
    prepare_launch(dosbox, "GAMEPROB.EXE");
    // The menu's own arguments are passed on.
    dosbox.batch_line("set VSDOS_INPUT=C:\\LAUNCH.TXT");
    dosbox.run("MENU", "VSMENU --tics 1 --hz 0");
    const vstest::DosboxEnd end = dosbox.start(std::chrono::seconds(60));
    ASSERT_FALSE(end.timed_out) << end.log;
    EXPECT_EQ(dosbox.status("MENU"), 0);
    const std::string out = dosbox.output("MENU");
    EXPECT_NE(out.find("Selected game is doom.\n"), std::string::npos) << out;
    EXPECT_NE(out.find("tic 1 forward 0 side 0 turn 0 buttons 0x00\n"), std::string::npos) << out;
    EXPECT_EQ(files_in(dosbox.drive() / "MOUSE").size(), 6u);
}

TEST_F(DosVsmenu, WithoutVslaunchLaunchGameEndsWithStatus127AndTheFilesWritten) {
    VS_SKIP_WITHOUT_DOS32_PROGRAM("VSMENU.EXE");
    DosboxRun dosbox;
    dosbox.add_program("VSMENU.EXE");
    fs::create_directories(dosbox.drive() / "MOUSE");
    std::ofstream(dosbox.drive() / "LAUNCH.TXT", std::ios::binary) << crlf(launch_game_keys);
    dosbox.batch_line("set CMOUSE=C:\\MOUSE");
    dosbox.batch_line("set PATH=C:\\NOWHERE");
    dosbox.batch_line("set VSDOS_INPUT=C:\\LAUNCH.TXT");
    dosbox.run("MENU", "VSMENU");
    const vstest::DosboxEnd end = dosbox.start();
    ASSERT_FALSE(end.timed_out) << end.log;
    EXPECT_EQ(dosbox.status("MENU"), 127);
    EXPECT_EQ(files_in(dosbox.drive() / "MOUSE").size(), 6u);
}

TEST_F(DosVsmenu, AGameLaunchedFromTheMenuGetsTheMemoryTheMenuHad) {
    VS_SKIP_WITHOUT_DOS32_PROGRAM("VSMENU.EXE");
    DosboxRun dosbox;
    prepare_launch(dosbox, "MEMFREE.COM");  // the game reports the memory it was given
    dosbox.run("DIRECT", "VSLAUNCH doom");
    dosbox.batch_line("set VSDOS_INPUT=C:\\LAUNCH.TXT");
    dosbox.run("MENU", "VSMENU");
    const vstest::DosboxEnd end = dosbox.start(std::chrono::seconds(60));
    ASSERT_FALSE(end.timed_out) << end.log;
    const long direct = vstest::memory_given_bytes(dosbox.output("DIRECT"));
    const long from_menu = vstest::memory_given_bytes(dosbox.output("MENU"));
    ASSERT_GT(direct, 0) << dosbox.output("DIRECT");
    ASSERT_GT(from_menu, 0) << dosbox.output("MENU");
    // All the menu keeps is its stub's few KiB.
    EXPECT_GE(from_menu, direct - 8 * 1024)
        << "direct " << direct << ", from the menu " << from_menu;
    std::printf("memory a game is given: %ld bytes from the prompt, %ld from VSMENU\n", direct,
                from_menu);
}

TEST_F(DosVsmenu, WithoutXmsItSaysWhatItNeedsAndDrawsNothing) {
    VS_SKIP_WITHOUT_DOS32_PROGRAM("VSMENU.EXE");
    DosboxRun dosbox;
    dosbox.set_xms(false);
    dosbox.add_program("VSMENU.EXE");
    dosbox.run("MENU", "VSMENU");
    const vstest::DosboxEnd end = dosbox.start();
    ASSERT_FALSE(end.timed_out) << end.log;
    EXPECT_EQ(dosbox.output("MENU"), "This program needs an XMS driver (HIMEM.SYS).\n");
    EXPECT_EQ(dosbox.status("MENU"), 255);
}

// A benchmark, not a timed test: how long VSMENU.EXE takes from its start
// to its first screen and a screenshot of it, DOSBox's own start taken off.
TEST_F(DosVsmenu, StartToTheFirstScreenIsMeasured) {
    VS_SKIP_WITHOUT_DOS32_PROGRAM("VSMENU.EXE");
    constexpr int starts = 5;
    const auto run_starts = [](int count, const std::string& screenshot) {
        DosboxRun dosbox;
        dosbox.add_program("VSMENU.EXE");
        fs::create_directories(dosbox.drive() / "MOUSE");
        std::ofstream(dosbox.drive() / "FIRST.TXT", std::ios::binary)
            << crlf("shot C:\\FIRST.PNG\n");
        dosbox.batch_line("set CMOUSE=C:\\MOUSE");
        dosbox.batch_line("set VSDOS_INPUT=C:\\FIRST.TXT");
        for (int i = 0; i < count; ++i) dosbox.run("FIRST" + std::to_string(i), "VSMENU");
        const vstest::DosboxEnd end = dosbox.start(std::chrono::seconds(60));
        EXPECT_FALSE(end.timed_out) << end.log;
        if (count > 0) {
            EXPECT_EQ(dosbox.status("FIRST0"), 3);  // the script ran out on the main menu
            EXPECT_EQ(read_png((dosbox.drive() / "FIRST.PNG").string()).size(), 640u * 480u)
                << screenshot;
        }
        return end.took;
    };
    const auto alone = run_starts(0, "");
    const auto with_starts = run_starts(starts, "the first screen");
    std::printf(
        "VSMENU.EXE: %lld ms from its start to its first screen and a screenshot of it "
        "(%d starts in DOSBox at cycles=max, DOSBox's own start taken off)\n",
        static_cast<long long>((with_starts - alone).count() / starts), starts);
}

}  // namespace
