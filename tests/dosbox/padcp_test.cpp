// PADCP.EXE in DOSBox against the host build's padcp run headless: the same
// input scripts give the same screenshots, pixel for pixel, the same
// mousedrv.ini, byte for byte, and leave the driver with the same settings;
// with DOSBox's gameport driven by the scripted joystick, Calibrate and Test
// shows the stick, spinner, throttle, buttons and hat as the host's padcp
// shows the same reading.
#include <sstream>
#include <vector>

#include "panel/calibrate_table.h"
#include "panel/readouts.h"
#include "tests/dosbox/dosbox_runner.h"
#include "tests/dosbox/game_memory.h"
#include "tests/dosbox/graphical_compare.h"
#include "tests/menu/menu_rig.h"

namespace {

using vstest::crlf;
using vstest::DosboxRun;
using vstest::first_difference;
namespace fs = std::filesystem;

// A script whose "{NAME}" marks are screenshots, and the sensitivity and
// button masks the driver holds afterwards.
struct Case {
    const char* what;
    const char* script;
    const char* driver;  // "sensitivity trigger top thumb middle"
};

// The driver's settings at the start (mousedrv.ini below).
constexpr const char* start_settings = "250 0008 0001 0004 0002";

// The main screen with its focus, the three task screens, the credits, the
// mouse, Cancel and OK. The file has a lone CR as a line end, which the
// rewrite keeps, and lacks the Thumb's key, which OK adds.
const Case cases[] = {
    {"main screen and esc", "{start}key Tab Tab\n{focus}key Up\n{up}key Esc\n", start_settings},
    {"calibrate and test", "key Enter\n{calibrate}key Esc\n{main}key Esc\n", start_settings},
    {"sensitivity and ok",
     "key Tab Enter Right Right Right\n{sensitivity}key Enter\n{main}key Tab Tab Tab Enter\n",
     "280 0008 0001 0004 0002"},
    {"mapping and ok",
     "key Tab Tab Enter Left Down Down Right\n{mapping}key Up Up Up Up Up Enter\n{main}"
     "key Tab Tab Tab Enter\n",
     "250 0004 0001 0008 0002"},
    {"mapping refused",
     "key Tab Tab Enter Left Left Left\n{left}key Enter\n{notice}key x\n"
     "{closed}key Esc\nkey Esc\n",
     start_settings},
    {"credits", "type qorvu\n{credits}key x\n{main}key Esc\n", start_settings},
    {"cancel sends the start settings back",
     "key Tab Enter Right Right\n{raised}key Enter\nkey Tab Tab Enter Right\nkey Enter\n"
     "mouse 1 1\nmouse 446 370\n{pointer}press\nrelease\n",
     start_settings},
    {"ok by the mouse", "key Tab Enter Left\nkey Enter\nmouse 1 1\nmouse 144 370\npress\nrelease\n",
     "240 0008 0001 0004 0002"},
};

const std::string settings_file =
    "LanguageID=ENU\r\n[VorlanStriker]\r6DSensitivityYaw=250\r\n"
    "6DButtonMapTrigger=00001000\r\n6DButtonMapTop=00000001\r\n"
    "6DButtonMapSmallTop=00000010\r\n\r\n[HostJoystick]\r\nYawAxis=5\r\n";

const std::string panel_closing_lines =
    "Vorlan Striker Control Panel, Version 1.0.\n"
    "Free software of the vsuite project; no warranty of any kind.\n";

// DRVCALL's "AX=.... BX=XXXX CX=...." as XXXX.
std::string bx_of(const std::string& out) {
    const std::size_t at = out.find("BX=");
    return at == std::string::npos ? out : out.substr(at + 3, 4);
}

class DosPadcp : public menu_test::MenuRig {
  protected:
    struct HostRun {
        std::vector<fs::path> shots;
        std::string file;
        std::string driver;
        int status = -1;
        std::string out;
    };
    HostRun host_run(std::size_t index) {
        HostRun result;
        const fs::path ini = root() / "MOUSE" / "mousedrv.ini";
        std::ofstream(ini, std::ios::binary) << settings_file;
        load_driver("striker");
        const std::string script =
            vstest::with_host_shots(cases[index].script, root(), index, result.shots);
        const fs::path path = root() / ("padcp" + std::to_string(index) + ".txt");
        write_file(path, script);
        ::setenv("VSDOS_INPUT", path.c_str(), 1);
        const launcher_test::RunResult r = run({PADCP_PATH}, work_dir());
        ::unsetenv("VSDOS_INPUT");
        result.status = r.status;
        result.out = r.out;
        result.file = launcher_test::read_text(ini);
        result.driver = driver_settings();
        run({MOUSEDRV_PATH, "unload"}, work_dir());
        return result;
    }
    // "sensitivity trigger top thumb middle" from mousedrv status.
    std::string driver_settings() {
        const std::string status = run({MOUSEDRV_PATH, "status"}, work_dir()).out;
        std::istringstream lines(status);
        std::string sensitivity, buttons;
        for (std::string line; std::getline(lines, line);) {
            if (line.starts_with("sensitivity: "))
                sensitivity = line.substr(13);
            if (line.starts_with("buttons: "))
                buttons = line;
        }
        std::string out = sensitivity;
        for (const char* key : {"trigger=", "top=", "thumb=", "middle="}) {
            const std::size_t at = buttons.find(key);
            if (at == std::string::npos)
                return status;
            const std::string bits = buttons.substr(at + std::string(key).size(), 8);
            char word[8];
            std::snprintf(word, sizeof word, "%04lX", std::stoul(bits, nullptr, 2));
            out += std::string(" ") + word;
        }
        return out;
    }
};

TEST_F(DosPadcp, TheHostsScriptsGiveTheSameScreensFileAndDriverSettings) {
    VS_SKIP_WITHOUT_DOS32_PROGRAM("PADCP.EXE");
    DosboxRun dosbox;
    for (const char* program : {"PADCP.EXE", "MOUSEDRV.COM", "DRVCALL.COM"})
        dosbox.add_program(program);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const std::string n = std::to_string(i);
        fs::create_directories(dosbox.drive() / ("M" + n));
        std::ofstream(dosbox.drive() / ("M" + n) / "MOUSEDRV.INI", std::ios::binary)
            << settings_file;
        const std::string script = vstest::with_shots(
            cases[i].script, [&](int k) { return "C:\\" + vstest::dos_shot(i, k); });
        std::ofstream(dosbox.drive() / ("S" + n + ".TXT"), std::ios::binary) << crlf(script);
        dosbox.batch_line("set CMOUSE=C:\\M" + n);
        dosbox.run("L" + n, "MOUSEDRV /D:STRIKER");
        dosbox.batch_line("set VSDOS_INPUT=C:\\S" + n + ".TXT");
        dosbox.run("P" + n, "PADCP");
        dosbox.batch_line("set VSDOS_INPUT=");
        dosbox.run("S" + n, "DRVCALL 5381 5");
        for (int button = 0; button < 4; ++button)
            dosbox.run("B" + std::to_string(button) + "_" + n,
                       "DRVCALL 5384 " + std::to_string(button));
        dosbox.run("U" + n, "MOUSEDRV /U");
    }
    const vstest::DosboxEnd end = dosbox.start(std::chrono::seconds(180));
    ASSERT_FALSE(end.timed_out) << end.log;

    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].what);
        const std::string n = std::to_string(i);
        const HostRun host = host_run(i);
        EXPECT_EQ(host.status, 0) << host.out;
        EXPECT_EQ(host.driver, cases[i].driver);
        EXPECT_EQ(dosbox.status("P" + n), host.status) << dosbox.output("P" + n);
        EXPECT_EQ(dosbox.output("P" + n), panel_closing_lines);
        ASSERT_NO_FATAL_FAILURE(
            vstest::expect_same_shots(cases[i].script, host.shots, dosbox.drive(), i));
        EXPECT_EQ(launcher_test::read_text(dosbox.drive() / ("M" + n) / "MOUSEDRV.INI"), host.file);
        // OK writes the file (the Thumb's key added), Cancel and Esc do not.
        EXPECT_EQ(host.file.find("6DButtonMapThumb=") != std::string::npos,
                  std::string(cases[i].script).ends_with("Enter\n") ||
                      std::string(cases[i].what).starts_with("ok"));
        std::string dos_driver =
            std::to_string(std::stoul(bx_of(dosbox.output("S" + n)), nullptr, 16));
        for (int button = 0; button < 4; ++button)
            dos_driver += " " + bx_of(dosbox.output("B" + std::to_string(button) + "_" + n));
        EXPECT_EQ(dos_driver, cases[i].driver);
    }
}

// A held gamepad (the scripted joystick's x1 y1 x2 y2 buttons) and the
// reading the host's gamepad source gives for it.
struct HeldPad {
    const char* what;
    const char* stick;
    std::int16_t throttle, pitch, roll, yaw;
    std::uint16_t buttons;
    bool lit[4];         // the button indicators 1 to 4
    bool throttle_full;  // the throttle's gauge filled to the top, else half
    const char* joystick_type = "auto";
    const char* ini = "";  // MOUSEDRV.INI, when not empty
    int hat = -1;          // the arrow lit: 0 up, 1 left, 2 right, 3 down; -1 none
};
const HeldPad held_pads[] = {
    {"forward, spinner left, trigger and top",
     "0 -32768 -32768 0 0x3",
     0,
     -6000,
     0,
     25,
     0x05,
     {true, true, false, false},
     false},
    {"back right, spinner right, throttle up, thumb and middle",
     "32767 32767 32767 -32768 0xC",
     8191,
     6000,
     -6000,
     -25,
     0x12,
     {false, false, true, true},
     true},
    {"fcs: the hat east, forward, spinner left, trigger",
     "0 -32768 -32768 0 0x1 2",
     0,
     -6000,
     0,
     25,
     0x44,
     {true, false, false, false},
     false,
     "fcs",
     "[Gameport]\r\nType=FCS\r\n",
     2},
};

const char* const calibrate_script = "key Enter\nwait 20\nshot {}key Esc\nkey Esc\n";

std::string calibrate_steps(const std::string& shot) {
    std::string steps = calibrate_script;
    return steps.replace(steps.find("{}"), 2, shot + "\n");
}

TEST_F(DosPadcp, CalibrateAndTestFollowsTheGamepadAsTheHostShowsItsReading) {
    VS_SKIP_WITHOUT_DOS32_PROGRAM("PADCP.EXE");
    for (std::size_t i = 0; i < std::size(held_pads); ++i) {
        const HeldPad& pad = held_pads[i];
        SCOPED_TRACE(pad.what);
        DosboxRun dosbox;
        for (const char* program : {"PADCP.EXE", "MOUSEDRV.COM"}) dosbox.add_program(program);
        fs::create_directories(dosbox.drive() / "MOUSE");
        if (*pad.ini != '\0')
            std::ofstream(dosbox.drive() / "MOUSE" / "MOUSEDRV.INI", std::ios::binary) << pad.ini;
        std::ofstream(dosbox.drive() / "STEPS.TXT", std::ios::binary)
            << crlf(calibrate_steps("C:\\CAL.PNG"));
        dosbox.use_scripted_stick("0 " + std::string(pad.stick) + "\n");
        dosbox.set_joystick_type(pad.joystick_type);
        dosbox.batch_line("set CMOUSE=C:\\MOUSE");
        dosbox.run("LOAD", "MOUSEDRV /G");
        dosbox.batch_line("set VSDOS_INPUT=C:\\STEPS.TXT");
        dosbox.run("PADCP", "PADCP");
        const vstest::DosboxEnd end = dosbox.start(std::chrono::seconds(60));
        ASSERT_FALSE(end.timed_out) << end.log;
        ASSERT_EQ(dosbox.status("LOAD"), 0) << dosbox.output("LOAD");
        EXPECT_EQ(dosbox.status("PADCP"), 0) << dosbox.output("PADCP");

        // The host's padcp on the same reading.
        const fs::path readings = root() / "readings";
        char line[80];
        std::snprintf(line, sizeof line, "0 0 %d %d %d %d 0x%X\n", pad.throttle, pad.pitch,
                      pad.roll, pad.yaw, pad.buttons);
        write_file(readings, line);
        ASSERT_EQ(
            run({MOUSEDRV_PATH, "load", "--device", "striker", "--readings", readings.string()},
                work_dir())
                .status,
            0);
        const fs::path host_shot = root() / ("calibrate" + std::to_string(i) + ".png");
        write_file(root() / "steps.txt", calibrate_steps(host_shot.string()));
        ::setenv("VSDOS_INPUT", (root() / "steps.txt").c_str(), 1);
        const launcher_test::RunResult r = run({PADCP_PATH}, work_dir());
        ::unsetenv("VSDOS_INPUT");
        run({MOUSEDRV_PATH, "unload"}, work_dir());
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(first_difference(host_shot, dosbox.drive() / "CAL.PNG"), "");

        // The cross hair where the stick is, off the centre, and the held
        // buttons' indicators lit, as the host's own test finds them.
        const menu_test::Picture shot(dosbox.drive() / "CAL.PNG");
        ASSERT_TRUE(shot.loaded());
        using namespace panel;
        const PanelItem& field = calibrate_screen_data.items[index_of(CalibrateItem::stick_field)];
        const Point centre = centre_point(field);
        const Point cross = cross_hair_position(field, stick_inputs(pad.pitch, pad.roll));
        EXPECT_TRUE(cross.x != centre.x || cross.y != centre.y);
        // Its arms towards the centre (a full deflection puts it on the edge).
        const int towards_x = cross.x > centre.x ? -7 : 7;
        const int towards_y = cross.y > centre.y ? -7 : 7;
        EXPECT_EQ(shot.at(cross.x + towards_x, cross.y), rgb::green);
        EXPECT_EQ(shot.at(cross.x, cross.y + towards_y), rgb::green);
        EXPECT_EQ(shot.at(centre.x, centre.y), rgb::red);
        for (int b = 0; b < 4; ++b) {
            const auto item = static_cast<std::uint16_t>(index_of(CalibrateItem::button_1) + b);
            const PanelItem& indicator = calibrate_screen_data.items[item];
            EXPECT_EQ(shot.at(indicator.x1 + 2, indicator.y1 + 2) == rgb::magenta, pad.lit[b])
                << "indicator " << b + 1;
        }
        for (int a = 0; a < 4; ++a) {
            const auto item = static_cast<std::uint16_t>(index_of(CalibrateItem::hat_up) + a);
            const PanelItem& arrow = calibrate_screen_data.items[item];
            EXPECT_EQ(shot.at(arrow.x1 + 2, arrow.y1 + 2) == rgb::red, pad.hat == a)
                << "hat arrow " << a;
        }
        // The throttle's gauge filled from the bottom: to the top, or half way.
        const PanelItem& gauge =
            calibrate_screen_data.items[index_of(CalibrateItem::throttle_gauge)];
        const int middle_x = (gauge.x1 + gauge.x2) / 2;
        EXPECT_EQ(shot.at(middle_x, gauge.y2 - 2), rgb::red);
        EXPECT_EQ(shot.at(middle_x, gauge.y1 + 2), pad.throttle_full ? rgb::red : rgb::black);
        EXPECT_EQ(shot.at(middle_x, (gauge.y1 + gauge.y2) / 2 + 4), rgb::red);
    }
}

// The game's tic lines.
std::string tics(const std::string& text) {
    std::string lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (line.starts_with("tic "))
            lines += line + "\n";
    return lines;
}

// The suite in one DOSBox session with the gamepad: MOUSEDRV on the
// gameport, PADCP lowering the spinner sensitivity (OK), VSMENU raising
// DOOM's speed and launching it through VSLAUNCH, the game stand-in as
// DOOM.EXE. Its tics are the host chain's for the same reading, settings
// file and game file, and differ from those of the settings before; the
// memory a program is given afterwards is what it was before.
TEST_F(DosPadcp, TheWholeSuiteInOneSessionReachesTheGameWithTheNewSettings) {
    VS_SKIP_WITHOUT_DOS32_PROGRAM("PADCP.EXE");
    if (!fs::exists(vstest::dos_program_dir() / "VSMENU.EXE"))
        GTEST_SKIP() << "VSMENU.EXE is not built";
    DosboxRun dosbox;
    const fs::path suite = dosbox.drive() / "VSUITE";
    fs::create_directories(suite);
    fs::create_directories(dosbox.drive() / "GAME");
    for (const char* program : {"PADCP.EXE", "VSMENU.EXE", "VSLAUNCH.EXE", "MOUSEDRV.COM"})
        fs::copy_file(vstest::dos_program_dir() / program, suite / program);
    dosbox.add_program("MEMFREE.COM");
    fs::copy_file(vstest::dos_program_dir() / "GAMEPROB.EXE", dosbox.drive() / "GAME" / "DOOM.EXE");
    std::ofstream(suite / "DOOM.INI", std::ios::binary) << "directory = C:\\GAME\r\n";
    // Forward, the spinner turning left.
    dosbox.use_scripted_stick("0 0 -32768 -32768 0 0\n");
    // The sensitivity 100 -> 50, OK on its screen and on the main screen.
    std::ofstream(dosbox.drive() / "PANEL.TXT", std::ios::binary) << crlf(
        "key Tab Enter Left Left Left Left Left\n"
        "key Enter\nkey Tab Tab Tab Enter\n");
    // DOOM's first speed raised, then Launch Game.
    std::ofstream(dosbox.drive() / "MENU.TXT", std::ios::binary) << crlf(
        "key Enter\nkey Right Right Right\nkey ShiftTab ShiftTab ShiftTab ShiftTab\n"
        "key Enter\n");
    dosbox.batch_line("set CMOUSE=C:\\VSUITE");
    dosbox.run("LOAD", "C:\\VSUITE\\MOUSEDRV /G");
    dosbox.run("BEFORE", "MEMFREE");
    dosbox.batch_line("set VSDOS_INPUT=C:\\PANEL.TXT");
    dosbox.run("PANEL", "C:\\VSUITE\\PADCP");
    dosbox.batch_line("set VSDOS_INPUT=C:\\MENU.TXT");
    dosbox.run("MENU", "C:\\VSUITE\\VSMENU --tics 3 --hz 0");
    dosbox.batch_line("set VSDOS_INPUT=");
    dosbox.run("AFTER", "MEMFREE");
    dosbox.run("UNLOAD", "C:\\VSUITE\\MOUSEDRV /U");
    const vstest::DosboxEnd end = dosbox.start(std::chrono::seconds(120));
    ASSERT_FALSE(end.timed_out) << end.log;
    ASSERT_EQ(dosbox.status("LOAD"), 0) << dosbox.output("LOAD");
    EXPECT_EQ(dosbox.status("PANEL"), 0) << dosbox.output("PANEL");
    EXPECT_EQ(dosbox.status("MENU"), 0) << dosbox.output("MENU");
    EXPECT_EQ(dosbox.status("UNLOAD"), 0);
    const std::string dos_tics = tics(dosbox.output("MENU"));
    ASSERT_NE(dos_tics.find("tic 3 "), std::string::npos) << dosbox.output("MENU");
    const long before = vstest::memory_given_bytes(dosbox.output("BEFORE"));
    EXPECT_GT(before, 0) << dosbox.output("BEFORE");
    EXPECT_EQ(vstest::memory_given_bytes(dosbox.output("AFTER")), before) << dosbox.output("AFTER");

    // The host chain on the reading the gamepad gives, with the files the
    // DOS programs wrote, and with those the session started with.
    const std::string ini = launcher_test::read_text(suite / "MOUSEDRV.INI");
    const std::string doom = launcher_test::read_text(suite / "DOOM.INI");
    EXPECT_NE(ini.find("6DSensitivityYaw=50"), std::string::npos) << ini;
    install_game(game_dir(), "DOOM.EXE");
    write_file(root() / "readings", "0 0 0 -6000 0 25 0\n");
    const auto host_tics = [&](const std::string& ini_text, const std::string& doom_text) {
        write_file(root() / "MOUSE" / "mousedrv.ini", ini_text);
        write_file(root() / "MOUSE" / "doom.ini", doom_text);
        EXPECT_EQ(run({MOUSEDRV_PATH, "load", "--device", "striker", "--readings",
                       (root() / "readings").string()},
                      root())
                      .status,
                  0);
        const launcher_test::RunResult r = vslaunch({"doom", "--tics", "3", "--hz", "0"});
        run({MOUSEDRV_PATH, "unload"}, root());
        EXPECT_EQ(r.status, 0) << r.err;
        return tics(r.out);
    };
    EXPECT_EQ(dos_tics, host_tics(ini, doom));
    EXPECT_NE(dos_tics, host_tics("", "directory = C:\\GAME\r\n"));
    EXPECT_NE(dos_tics, host_tics(ini, "directory = C:\\GAME\r\n"));  // the speed
    EXPECT_NE(dos_tics, host_tics("", doom));                         // the sensitivity
    std::printf("the game's first tic after PADCP and VSMENU: %s",
                dos_tics.substr(0, dos_tics.find('\n') + 1).c_str());
}

// Without a script, the mouse driver's mouse reaches the panel as the
// driver's events: MOUSESTP (in front of DOSBox's mouse, behind MOUSEDRV)
// moves the mouse to OK and clicks it, which writes the settings file.
TEST_F(DosPadcp, TheMouseDriversMouseClicksOk) {
    VS_SKIP_WITHOUT_DOS32_PROGRAM("PADCP.EXE");
    DosboxRun dosbox;
    for (const char* program : {"PADCP.EXE", "MOUSEDRV.COM", "MOUSESTP.COM"})
        dosbox.add_program(program);
    fs::create_directories(dosbox.drive() / "MOUSE");
    dosbox.batch_line("set CMOUSE=C:\\MOUSE");
    dosbox.run("STEPS", "MOUSESTP");
    dosbox.run("LOAD", "MOUSEDRV /D:STRIKER /S:70");
    dosbox.run("PADCP", "PADCP");
    dosbox.run("UNLOAD", "MOUSEDRV /U");
    const vstest::DosboxEnd end = dosbox.start(std::chrono::seconds(60));
    ASSERT_FALSE(end.timed_out) << end.log;
    ASSERT_EQ(dosbox.status("LOAD"), 0) << dosbox.output("LOAD");
    EXPECT_EQ(dosbox.status("PADCP"), 0) << dosbox.output("PADCP");
    EXPECT_EQ(dosbox.output("PADCP"), panel_closing_lines);
    const std::string ini = launcher_test::read_text(dosbox.drive() / "MOUSE" / "MOUSEDRV.INI");
    EXPECT_NE(ini.find("6DSensitivityYaw=70"), std::string::npos) << ini;
}

// The start-up checks against MOUSEDRV: no driver or no device, a device it
// does not serve (its code shown), the codes it serves.
TEST_F(DosPadcp, RefusesWhatItCannotServe) {
    VS_SKIP_WITHOUT_DOS32_PROGRAM("PADCP.EXE");
    const std::string no_device =
        "Unable to run PADCP : \nMake sure Vorlan Striker is connected to the serial port,\n"
        "and the Striker driver is loaded.\n";
    const struct {
        const char* name;
        const char* load;  // nullptr: no driver
        std::string out;
        int status;
    } cases[] = {
        {"NODRV", nullptr, no_device, 255},
        {"NONE", "MOUSEDRV /D:NONE", no_device, 255},
        {"GYROX", "MOUSEDRV /D:GYROX", "Unable to run PADCP : \nUnknown device (77) connected.\n",
         254},
        {"OTHER", "MOUSEDRV /D:32", panel_closing_lines, 0},
        {"STRIKER", "MOUSEDRV /D:STRIKER", panel_closing_lines, 0},
    };
    DosboxRun dosbox;
    for (const char* program : {"PADCP.EXE", "MOUSEDRV.COM"}) dosbox.add_program(program);
    fs::create_directories(dosbox.drive() / "MOUSE");
    std::ofstream(dosbox.drive() / "ESC.TXT", std::ios::binary) << crlf("key Esc\n");
    dosbox.batch_line("set CMOUSE=C:\\MOUSE");
    dosbox.batch_line("set VSDOS_INPUT=C:\\ESC.TXT");
    for (const auto& c : cases) {
        if (c.load != nullptr)
            dosbox.run(std::string("L") + c.name, c.load);
        dosbox.run(c.name, "PADCP");
        if (c.load != nullptr)
            dosbox.run(std::string("U") + c.name, "MOUSEDRV /U");
    }
    const vstest::DosboxEnd end = dosbox.start(std::chrono::seconds(60));
    ASSERT_FALSE(end.timed_out) << end.log;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(dosbox.status(c.name), c.status);
        EXPECT_EQ(dosbox.output(c.name), c.out);
    }
}

}  // namespace
