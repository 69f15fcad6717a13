// DOSBox's emulated gameport, driven by the scripted joystick, as DOS
// programs read it: the BIOS's service, and MOUSEDRV /G under VSLAUNCH and
// the game stand-in, against the host chain given the same readings.
#include "tests/common/test_machine.h"
#include "tests/dosbox/dosbox_runner.h"

namespace {

using vstest::DosboxRun;
namespace fs = std::filesystem;

void write_file(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

const char* const game_options = " --tics 3 --hz 0";

// The host's vslaunch with mousedrv following one reading, DOOM2.EXE the
// game stand-in.
std::string host_doom2(const std::string& reading) {
    vstest::TestMachine machine;
    const fs::path game = machine.root() / "GAME";
    fs::create_directories(game);
    fs::create_symlink(GAMEPROBE_PATH, game / "DOOM2.EXE");
    write_file(machine.root() / "readings", reading + "\n");
    const vstest::RunResult load =
        machine.run({MOUSEDRV_PATH, "load", "--device", "striker", "--readings",
                     (machine.root() / "readings").string()},
                    machine.root());
    EXPECT_EQ(load.status, 0) << load.err;
    const vstest::RunResult run =
        machine.run({VSLAUNCH_PATH, "doom2", "--tics", "3", "--hz", "0"}, game);
    EXPECT_EQ(run.status, 0) << run.err;
    return run.out;
}

struct DosRun {
    std::string load;  // what MOUSEDRV /G said
    std::string game;  // VSLAUNCH's and the game's lines
};

// MOUSEDRV /G (or `load`) with the stick held as `stick` (a state of the
// scripted joystick), VSLAUNCH doom2 and the game stand-in as DOOM2.EXE in
// DOSBox, whose joysticktype is `joystick_type`; `ini`, when given, is the
// MOUSE folder's MOUSEDRV.INI.
DosRun dos_doom2(const std::string& stick, const std::string& ini = "",
                 const std::string& load = "MOUSEDRV /G",
                 const std::string& joystick_type = "auto") {
    DosboxRun dosbox;
    for (const char* program : {"VSLAUNCH.EXE", "MOUSEDRV.COM"}) dosbox.add_program(program);
    fs::copy_file(vstest::dos_program_dir() / "GAMEPROB.EXE", dosbox.drive() / "DOOM2.EXE");
    fs::create_directories(dosbox.drive() / "MOUSE");
    if (!ini.empty())
        write_file(dosbox.drive() / "MOUSE" / "MOUSEDRV.INI", ini);
    dosbox.use_scripted_stick("0 " + stick + "\n");
    dosbox.set_joystick_type(joystick_type);
    dosbox.batch_line("set CMOUSE=C:\\MOUSE");
    dosbox.run("LOAD", load);
    dosbox.run("LAUNCH", std::string("VSLAUNCH doom2") + game_options);
    dosbox.run("UNLOAD", "MOUSEDRV /U");
    const vstest::DosboxEnd end = dosbox.start();
    EXPECT_FALSE(end.timed_out) << end.log;
    EXPECT_EQ(dosbox.status("LOAD"), 0) << dosbox.output("LOAD");
    EXPECT_NE(dosbox.output("LOAD").find("reading the gameport"), std::string::npos)
        << dosbox.output("LOAD");
    EXPECT_EQ(dosbox.status("LAUNCH"), 0);
    EXPECT_EQ(dosbox.status("UNLOAD"), 0) << dosbox.output("UNLOAD");
    return {dosbox.output("LOAD"), vstest::with_host_program_name(dosbox.output("LAUNCH"))};
}

// The game's tic lines.
std::string tics(const std::string& text) {
    std::string lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("tic ", 0) == 0)
            lines += line + "\n";
    return lines;
}

struct HeldStick {
    const char* what;
    const char* stick;    // x1 y1 x2 y2 buttons, SDL's values
    const char* reading;  // what the host's gamepad source gives for it
    const char* first_tic;
};

void PrintTo(const HeldStick& c, std::ostream* os) {
    *os << c.what;
}

// Full deflections, which give the host's full readings: the stick forward
// walks, the spinner turns either way, the throttle, and each button.
const HeldStick held_sticks[] = {
    {"forward_turning_left_trigger_top", "0 -32768 -32768 0 0x3", "0 0 0 -6000 0 25 0x05",
     "tic 1 forward 25 side 0 turn 8615 buttons 0x03"},
    {"back_right_turning_right_thumb_middle", "32767 32767 32767 -32768 0xC",
     "0 0 8191 6000 -6000 -25 0x12", "tic 1 forward -50 side 40 turn -32768 buttons 0x00"},
    {"left_throttle_back", "-32768 0 0 32767 0", "0 0 -8192 0 6000 0 0",
     "tic 1 forward 0 side -24 turn 0 buttons 0x00"},
};

class DosGameportDoom2 : public ::testing::TestWithParam<HeldStick> {};

TEST_P(DosGameportDoom2, GivesTheHostChainsTicsForItsReading) {
    VS_SKIP_WITHOUT_DOSBOX();
    const HeldStick& c = GetParam();
    const std::string dos = tics(dos_doom2(c.stick).game);
    EXPECT_EQ(dos.substr(0, dos.find('\n') + 1), std::string(c.first_tic) + "\n") << dos;
    EXPECT_NE(dos.find("tic 3 "), std::string::npos) << dos;
    EXPECT_EQ(dos, tics(host_doom2(c.reading)));
}

INSTANTIATE_TEST_SUITE_P(HeldSticks, DosGameportDoom2, ::testing::ValuesIn(held_sticks),
                         [](const ::testing::TestParamInfo<HeldStick>& info) {
                             return std::string(info.param.what);
                         });

struct HatStick {
    const char* what;
    const char* joystick_type;  // DOSBox's, which MOUSEDRV is told
    const char* stick;          // x1 y1 x2 y2 buttons hat, SDL's values
    const char* reading;        // what the host's gamepad source gives for it
};

void PrintTo(const HatStick& c, std::ostream* os) {
    *os << c.what;
}

// The hat picks weapons: DOSBox's fcs stick moves stick 2's Y with it, its
// ch stick codes it on the button lines, over any button. The fcs stick
// keeps its stick, spinner and buttons beside the hat; the ch stick its
// throttle.
const HatStick hat_sticks[] = {
    {"fcs_north", "fcs", "0 0 0 0 0 1", "0 0 0 0 0 0 0x80"},
    {"fcs_east_forward_turning_trigger", "fcs", "0 -32768 -32768 0 0x1 2", "0 0 0 -6000 0 25 0x44"},
    {"fcs_south", "fcs", "0 0 0 0 0 4", "0 0 0 0 0 0 0x100"},
    {"fcs_west", "fcs", "0 0 0 0 0 8", "0 0 0 0 0 0 0x20"},
    {"ch_north_over_the_trigger", "ch", "0 0 0 0 0x1 1", "0 0 0 0 0 0 0x80"},
    {"ch_east", "ch", "0 0 0 0 0 2", "0 0 0 0 0 0 0x40"},
    {"ch_south", "ch", "0 0 0 0 0 4", "0 0 0 0 0 0 0x100"},
    {"ch_west_throttle_back", "ch", "0 0 0 32767 0 8", "0 0 -8192 0 0 0 0x20"},
    {"ch_top", "ch", "0 0 0 0 0x2 0", "0 0 0 0 0 0 0x01"},
};

class DosGameportHat : public ::testing::TestWithParam<HatStick> {};

// fcs is chosen by the settings file's [Gameport] Type, ch by /G:CH.
TEST_P(DosGameportHat, GivesTheHostChainsTicsForItsReading) {
    VS_SKIP_WITHOUT_DOSBOX();
    const HatStick& c = GetParam();
    const bool fcs = std::string(c.joystick_type) == "fcs";
    const DosRun run = fcs ? dos_doom2(c.stick, "[Gameport]\r\nType=FCS\r\n", "MOUSEDRV /G", "fcs")
                           : dos_doom2(c.stick, "", "MOUSEDRV /G:CH", "ch");
    EXPECT_NE(run.load.find(std::string("reading the gameport (") + c.joystick_type + ")"),
              std::string::npos)
        << run.load;
    const std::string dos = tics(run.game);
    EXPECT_NE(dos.find("tic 3 "), std::string::npos) << dos;
    EXPECT_EQ(dos, tics(host_doom2(c.reading)));
    EXPECT_NE(dos, tics(host_doom2("0 0 0 0 0 0 0")));
}

INSTANTIATE_TEST_SUITE_P(HatSticks, DosGameportHat, ::testing::ValuesIn(hat_sticks),
                         [](const ::testing::TestParamInfo<HatStick>& info) {
                             return std::string(info.param.what);
                         });

// The [Gameport] section takes the host's mapping keys over the gameport's
// defaults: the ch stick's sixth button as the Top, the spinner inverted,
// the pitch without a dead zone (half forward: -64 of 127); a bad value is
// named and its default kept.
TEST(DosGameport, TheSectionsMappingKeysChangeTheReadingAsTheHostsDo) {
    VS_SKIP_WITHOUT_DOSBOX();
    const DosRun run = dos_doom2("0 -16384 -32768 0 0x20 0",
                                 "[Gameport]\r\nType=ch\r\ntopbutton=5\r\nYawInvert=1\r\n"
                                 "PitchDeadZone=0\r\nRollAxis=9x\r\n",
                                 "MOUSEDRV /G", "ch");
    EXPECT_EQ(tics(run.game), tics(host_doom2("0 0 0 -3023 0 -25 0x01")));
    EXPECT_EQ(run.load,
              "MOUSEDRV: [Gameport] RollAxis=9x is not a number -1 to 255; the default is used\n"
              "MOUSEDRV: Vorlan Striker (device code 76) on INT 33h, reading the gameport (ch).\n");
}

// The run `name` refused with status 2, its output starting with `message`.
void expect_refused(const DosboxRun& dosbox, const std::string& name, const std::string& message) {
    EXPECT_EQ(dosbox.status(name), 2);
    const std::string out = dosbox.output(name);
    EXPECT_EQ(out.rfind(message, 0), 0u) << out;
}

// A joystick type MOUSEDRV does not know: on the command line it is
// refused; in the settings file it is named and 4axis used.
TEST(DosGameport, AnUnknownJoystickTypeIsRefusedOrNamed) {
    VS_SKIP_WITHOUT_DOSBOX();
    DosboxRun dosbox;
    dosbox.add_program("MOUSEDRV.COM");
    fs::create_directories(dosbox.drive() / "MOUSE");
    write_file(dosbox.drive() / "MOUSE" / "MOUSEDRV.INI", "[Gameport]\r\nType=6axis\r\n");
    dosbox.use_scripted_stick("0 0 0 0 0 0\n");
    dosbox.batch_line("set CMOUSE=C:\\MOUSE");
    dosbox.run("OPTION", "MOUSEDRV /G:6AXIS");
    dosbox.run("LOAD", "MOUSEDRV /G");
    dosbox.run("UNLOAD", "MOUSEDRV /U");
    const vstest::DosboxEnd end = dosbox.start();
    ASSERT_FALSE(end.timed_out) << end.log;
    expect_refused(dosbox, "OPTION", "MOUSEDRV: /G: a joystick 4AXIS, FCS or CH, not 6AXIS\n");
    EXPECT_EQ(dosbox.status("LOAD"), 0);
    EXPECT_EQ(dosbox.output("LOAD"),
              "MOUSEDRV: [Gameport] Type=6axis is not 4axis, fcs or ch; 4axis is used\n"
              "MOUSEDRV: Vorlan Striker (device code 76) on INT 33h, reading the gameport "
              "(4axis).\n");
    EXPECT_EQ(dosbox.status("UNLOAD"), 0);
}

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

// The [Gameport] section's calibration: a stick whose Y travels only half
// way (BIOS values 64 to 192) gives full readings once calibrated so (and
// -2866 of 6000 without: -64 of 127 past a 5% dead zone); a bad
// value is named and its default kept.
TEST(DosGameport, TheSettingsFilesCalibrationScalesTheAxes) {
    VS_SKIP_WITHOUT_DOSBOX();
    const char* const half_forward = "0 -16384 0 0 0";
    const DosRun uncalibrated = dos_doom2(half_forward);
    const DosRun calibrated =
        dos_doom2(half_forward,
                  "[VorlanStriker]\r\n6DSensitivityYaw=100\r\n\r\n[Gameport]\r\n; half a stick\r\n"
                  "Y1Min=64\r\ny1max = 192\r\nY1DeadZone=0\r\nX2DeadZone=95\r\n");
    EXPECT_EQ(tics(calibrated.game), tics(host_doom2("0 0 0 -6000 0 0 0")));
    EXPECT_NE(tics(uncalibrated.game), tics(calibrated.game));
    EXPECT_EQ(tics(uncalibrated.game), tics(host_doom2("0 0 0 -2866 0 0 0")));
    EXPECT_NE(calibrated.load.find(
                  "MOUSEDRV: [Gameport] X2DeadZone=95 is not a number 0 to 90; 10 is used\n"),
              std::string::npos)
        << calibrated.load;
    EXPECT_EQ(uncalibrated.load.find("[Gameport]"), std::string::npos) << uncalibrated.load;
}

// MOUSEDRV /C: the sticks to their corners, let go (stick 1 X resting at a
// quarter), a button; the section is written with the file's other lines
// and its own other keys kept, and MOUSEDRV /G reads it back.
TEST(DosGameport, CalibratingWritesTheSectionKeepingTheFile) {
    VS_SKIP_WITHOUT_DOSBOX();
    DosboxRun dosbox;
    dosbox.add_program("MOUSEDRV.COM");
    fs::create_directories(dosbox.drive() / "MOUSE");
    write_file(dosbox.drive() / "MOUSE" / "MOUSEDRV.INI",
               "[VorlanStriker]\r\n6DSensitivityYaw=150\r\n\r\n[Gameport]\r\nX1Min=20\r\n"
               "Y2DeadZone=7\r\nComment=kept\r\n\r\n[Other]\r\nX1Min=3\r\n");
    dosbox.use_scripted_stick(
        "0 0 0 0 0 0\n2000 -32768 -32768 -32768 -32768 0\n4000 32767 32767 32767 32767 0\n"
        "6000 -16384 0 0 0 0x2\n",
        "STICKGO");
    dosbox.batch_line("set CMOUSE=C:\\MOUSE");
    dosbox.batch_line("echo go > STICKGO");
    dosbox.run("CALIB", "MOUSEDRV /C");
    dosbox.run("LOAD", "MOUSEDRV /G");
    const vstest::DosboxEnd end = dosbox.start();
    ASSERT_FALSE(end.timed_out) << end.log;
    EXPECT_EQ(dosbox.status("CALIB"), 0) << dosbox.output("CALIB");
    EXPECT_EQ(dosbox.output("CALIB"),
              "Move the sticks to all their corners, then let them go and press a button.\n"
              "Esc cancels.\n"
              "X1: 1 64 254\nY1: 1 128 254\nX2: 1 128 254\nY2: 1 128 254\n"
              "MOUSEDRV: the calibration is in C:\\MOUSE\\MOUSEDRV.INI.\n");
    std::ifstream file(dosbox.drive() / "MOUSE" / "MOUSEDRV.INI", std::ios::binary);
    const std::string written((std::istreambuf_iterator<char>(file)),
                              std::istreambuf_iterator<char>());
    EXPECT_EQ(written,
              "[VorlanStriker]\r\n6DSensitivityYaw=150\r\n\r\n[Gameport]\r\n"
              "X1Min=1\r\nX1Centre=64\r\nX1Max=254\r\nX1DeadZone=5\r\n"
              "Y1Min=1\r\nY1Centre=128\r\nY1Max=254\r\nY1DeadZone=5\r\n"
              "X2Min=1\r\nX2Centre=128\r\nX2Max=254\r\nX2DeadZone=10\r\n"
              "Y2Min=1\r\nY2Centre=128\r\nY2Max=254\r\nY2DeadZone=7\r\n"
              "Comment=kept\r\n\r\n[Other]\r\nX1Min=3\r\n");
    EXPECT_FALSE(fs::exists(dosbox.drive() / "MOUSE" / "MOUSEDRV.$$$"));
    EXPECT_FALSE(fs::exists(dosbox.drive() / "MOUSE" / "MOUSEDRV.$$O"));
    EXPECT_EQ(dosbox.status("LOAD"), 0);
    EXPECT_EQ(dosbox.output("LOAD").find("[Gameport]"), std::string::npos) << dosbox.output("LOAD");
}

// MOUSEDRV /G without a gameport says so and stays out of memory; with
// another device or a readings file it is refused.
TEST(DosGameport, MousedrvWithoutAGameportSaysSoAndEndsWithStatus2) {
    VS_SKIP_WITHOUT_DOSBOX();
    DosboxRun dosbox;
    for (const char* program : {"MOUSEDRV.COM", "VECTOR.COM"}) dosbox.add_program(program);
    dosbox.run("LOAD", "MOUSEDRV /G");
    dosbox.run("GYROX", "MOUSEDRV /G /D:GYROX");
    dosbox.run("BOTH", "MOUSEDRV /R:R.TXT /G");
    dosbox.run("UNLOAD", "MOUSEDRV /U");
    const vstest::DosboxEnd end = dosbox.start();
    ASSERT_FALSE(end.timed_out) << end.log;
    expect_refused(dosbox, "GYROX",
                   "MOUSEDRV: /G gives the Vorlan Striker's reading: /D:STRIKER\n");
    expect_refused(dosbox, "BOTH", "MOUSEDRV: /G and /R: the reading comes from one of them\n");
    EXPECT_EQ(dosbox.status("LOAD"), 2);
    EXPECT_EQ(dosbox.output("LOAD"),
              "MOUSEDRV: no gameport: the BIOS has no joystick service (INT 15h AH=84h).\n"
              "In DOSBox, set joysticktype=auto (or 4axis) in [joystick].\n");
    EXPECT_EQ(dosbox.status("UNLOAD"), 1);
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
