// The resident driver stand-in: mousedrv, its functions on interrupt 0x33,
// its settings file, and the programs' device interface over it.
#include "device/driver.h"

#include <sys/stat.h>

#include "platform/machine/driver_host.h"
#include "platform/machine/machine.h"
#include "platform/machine/resident_driver.h"
#include "tests/machine/harness.h"

namespace {

using namespace machine_test;

// Opens the machine inside the test process itself, so a test can use the driver and device
// functions directly on the same machine that the programs started with run() work on. The error
// text is printed if the open fails.
platform::machine::Machine& open_machine() {
    std::string error;
    platform::machine::Machine* m = platform::machine::Machine::open(error);
    EXPECT_NE(m, nullptr) << error;
    return *m;
}

// Follows one driver through its whole life. Status 2 marks a command line that cannot be used,
// and status 1 a command that needs a loaded driver and finds none.
TEST_F(MachineTest, MousedrvLoadSetStatusUnloadRoundTrip) {
    // A recognisable value goes into the vector first. With a null vector the test could not tell
    // a restored vector from one that was merely cleared.
    ASSERT_EQ(run({vsdos, "vector", "0x33", "0040:0000"}).status, 0);
    RunResult r = run({mousedrv, "load"});
    ASSERT_EQ(r.status, 0) << r.err;
    // The first 15 characters are just the AX and BX fields. The registers are printed in
    // hexadecimal, so 0x4C is device code 76.
    EXPECT_EQ(run({vsdos, "int", "0x33", "AX=0x53C3", "BX=1"}).out.substr(0, 15),
              "AX=0000 BX=004C");  // 76: the striker
    ASSERT_EQ(run({mousedrv, "set", "x=-5", "pitch=0x10", "yaw=-7", "buttons=0x0083"}).status, 0);
    r = run({mousedrv, "status"});
    EXPECT_NE(r.out.find("driver: loaded\ndevice: 76 (striker)\nsensitivity: 100\n"),
              std::string::npos)
        << r.out;
    // Numbers may be given in decimal or hexadecimal: pitch=0x10 comes back as 16. The fields that
    // set did not name (y, z and roll) keep their 0.
    EXPECT_NE(r.out.find("reading: x=-5 y=0 z=0 pitch=16 roll=0 yaw=-7 buttons=0x0083"),
              std::string::npos)
        << r.out;

    // A bad setting changes nothing, not even the good ones before it.
    r = run({mousedrv, "set", "x=9", "roll=70000"});
    // 70000 does not fit in a 16-bit field, so the whole command is refused, including x=9, which
    // is good by itself.
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("bad number"), std::string::npos);
    EXPECT_EQ(run({mousedrv, "set", "wobble=1"}).status, 2);
    r = run({mousedrv, "load", "--device"});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("--device needs a value"), std::string::npos) << r.err;
    // This check comes after all three refused commands, so it covers them together: x is still
    // -5, and the load without a device name did not start the reading again either.
    EXPECT_NE(run({mousedrv, "status"}).out.find("x=-5 "), std::string::npos);

    // The state stays on the machine between programs; loading again keeps the saved vector.
    ASSERT_EQ(run({mousedrv, "load", "--device", "gyrox"}).status, 0);
    // The second load takes effect although the driver was already there: 0x4D is 77, the gyrox's
    // code.
    EXPECT_EQ(run({vsdos, "int", "0x33", "AX=0x53C3", "BX=1"}).out.substr(0, 15),
              "AX=0000 BX=004D");
    ASSERT_EQ(run({mousedrv, "unload"}).status, 0);
    // The second load ran while the vector held the driver's own entry. Had it saved that entry,
    // unload would put back the address of a driver that is gone instead of 0040:0000.
    EXPECT_EQ(run({vsdos, "vector", "0x33"}).out, "0040:0000\n");
    EXPECT_EQ(run({mousedrv, "status"}).out, "driver: not loaded\n");
    r = run({mousedrv, "unload"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("not loaded"), std::string::npos);
    EXPECT_EQ(run({mousedrv, "set", "x=1"}).status, 1);
}

// One row of the table below: load the driver, make an optional first call that changes a setting,
// then compare the start of what the second call prints.
struct IntCase {
    std::vector<std::string> load;   // mousedrv load options
    std::vector<std::string> setup;  // registers of a first call, if any
    std::vector<std::string> call;   // registers of the call looked at
    std::string registers;           // the start of the printed registers
};

TEST_F(MachineTest, DriverFunctionsThroughVsdosInt) {
    const std::vector<IntCase> cases = {
        {{}, {}, {"AX=0"}, "AX=FFFF"},
        {{}, {}, {"AX=0x53C1", "ES=0x2000", "DX=0"}, "AX=0001"},
        {{}, {}, {"AX=0x53C3", "BX=2"}, "AX=FFFF"},  // one device only
        {{"--device", "none"}, {}, {"AX=0x53C3", "BX=1"}, "AX=FFFF"},
        {{"--device", "32"}, {}, {"AX=0x53C3", "BX=1"}, "AX=0000 BX=0020"},
        {{}, {}, {"AX=0x5381", "BX=5"}, "AX=5381 BX=0064"},
        {{}, {"AX=0x5371", "BX=250", "CX=5"}, {"AX=0x5381", "BX=5"}, "AX=5381 BX=00FA"},
        {{}, {"AX=0x5371", "BX=401", "CX=5"}, {"AX=0x5381", "BX=5"}, "AX=5381 BX=0064"},
        {{}, {"AX=0x5374", "BX=8", "CX=0"}, {"AX=0x5384", "BX=0"}, "AX=5384 BX=0008"},
        {{}, {"AX=0x5374", "BX=3", "CX=0"}, {"AX=0x5384", "BX=0"}, "AX=5384 BX=0001"},
        {{}, {}, {"AX=0x5384", "BX=3"}, "AX=5384 BX=0008"},
        // The simulated device has no gamepad behind it, whatever the registers held.
        {{}, {}, {"AX=0x53D0", "BX=0x41", "CX=1"}, "AX=FFFF BX=0000 CX=0000"},
        {{"--device", "none"}, {}, {"AX=0x53D0"}, "AX=FFFF BX=0000 CX=0000"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> load = {mousedrv, "load"};
        load.insert(load.end(), c.load.begin(), c.load.end());
        ASSERT_EQ(run(load).status, 0);
        auto call = [&](const std::vector<std::string>& regs) {
            std::vector<std::string> args = {vsdos, "int", "0x33"};
            args.insert(args.end(), regs.begin(), regs.end());
            return run(args);
        };
        if (!c.setup.empty()) {
            ASSERT_EQ(call(c.setup).status, 0);
        }
        const RunResult r = call(c.call);
        EXPECT_EQ(r.out.substr(0, c.registers.size()), c.registers) << c.call[0];
        ASSERT_EQ(run({mousedrv, "unload"}).status, 0);
    }
    // The static-data buffer's first byte tells whether a device is there.
    ASSERT_EQ(run({mousedrv, "load", "--device", "none"}).status, 0);
    ASSERT_EQ(run({vsdos, "int", "0x33", "AX=0x53C1", "ES=0x2000", "DX=0"}).status, 0);
    EXPECT_EQ(run({vsdos, "peek", "0x20000", "1"}).out, "00\n");
    ASSERT_EQ(run({mousedrv, "load"}).status, 0);
    ASSERT_EQ(run({vsdos, "int", "0x33", "AX=0x53C1", "ES=0x2000", "DX=0"}).status, 0);
    EXPECT_EQ(run({vsdos, "peek", "0x20000", "1"}).out, "01\n");
}

// Checks the numbers function 0x5301 writes when both the yaw sensitivity and the button map
// differ from their defaults.
TEST_F(MachineTest, ReadingAppliesSensitivityAndButtonMap) {
    ASSERT_EQ(run({mousedrv, "load"}).status, 0);
    ASSERT_EQ(run({mousedrv, "set", "x=1", "y=2", "z=-3", "pitch=4", "roll=5", "yaw=-99",
                   "buttons=0x0105"})
                  .status,
              0);
    // BX is the percentage and CX=5 picks yaw, the sixth field counted from 0. The other five
    // fields come out unscaled below.
    ASSERT_EQ(run({vsdos, "int", "0x33", "AX=0x5371", "BX=150", "CX=5"}).status, 0);
    // BX is the mask and CX the button: 0 is the trigger, 1 the top, 2 the thumb. The two calls
    // swap trigger and thumb, so in between both hold mask 4; the driver accepts buttons that
    // share a mask.
    ASSERT_EQ(run({vsdos, "int", "0x33", "AX=0x5374", "BX=4", "CX=0"}).status, 0);  // trigger -> 4
    ASSERT_EQ(run({vsdos, "int", "0x33", "AX=0x5374", "BX=1", "CX=2"}).status, 0);  // thumb -> 1
    ASSERT_EQ(run({vsdos, "int", "0x33", "AX=0x5301", "BX=0", "ES=0x3000", "DX=0x10"}).status, 0);
    // yaw -99 * 150 / 100 = -148.5, truncated to -148 (0xFF6C); Trigger (0x04) on
    // button number 3 reports 0x02, Top (0x01) keeps 0x01, hat south kept
    EXPECT_EQ(run({vsdos, "peek", "0x30010", "14"}).out,
              "01 00 02 00 FD FF 04 00 05 00 6C FF 03 01\n");

    // Every setting call counts, also one that changes nothing; a load starts again.
    ASSERT_EQ(run({vsdos, "int", "0x33", "AX=0x5371", "BX=150", "CX=5"}).status, 0);
    // One sensitivity call and two button calls were made before the reading, and the repeated
    // sensitivity call makes it 2 and 2.
    const std::string sent = "settings sent: sensitivity 2, buttons 2\n";
    EXPECT_NE(run({mousedrv, "status"}).out.find(sent), std::string::npos);
    ASSERT_EQ(run({mousedrv, "load"}).status, 0);
    const std::string none = "settings sent: sensitivity 0, buttons 0\n";
    EXPECT_NE(run({mousedrv, "status"}).out.find(none), std::string::npos);

    // 32767 * 400 / 100 is 131068, far over what the reading's 16-bit word can hold. Without the
    // limit it would wrap round to a wrong value.
    EXPECT_EQ(platform::mousedrv::scaled_yaw(32767, 400), 32767);  // held to 16 bits
    EXPECT_EQ(platform::mousedrv::scaled_yaw(-32768, 400), -32768);
    // Sensitivity 0 is a valid setting and gives a yaw of 0.
    EXPECT_EQ(platform::mousedrv::scaled_yaw(99, 0), 0);
}

// Reads the settings file through read_driver_settings() in the test process, with no driver
// loaded, and only at the end through a real load.
TEST_F(MachineTest, DriverSettingsFile) {
    // What one file's text must give. The four bits are in the order trigger, top, thumb, small
    // top, and each is a mask, so the default {1, 2, 4, 8} puts every button on its own number.
    struct Case {
        std::string text;
        std::uint16_t sensitivity;
        std::uint16_t bits[4];
        std::size_t warnings = 0;  // one for each bad value
    };
    // A mask is eight binary digits with one of the last four set: 00001000 is 8, while seven
    // digits, two set bits or 00010000 are refused. A key is matched by its beginning, so
    // 6DButtonMapTopX sets the top button. The section heading must start its line and match in
    // case, but text may follow it.
    const std::vector<Case> cases = {
        {"", 100, {1, 2, 4, 8}},
        {"LanguageID=EN\r\n[VorlanStriker]\r\n6DSensitivityYaw=250\r\n6DButtonMapTrigger="
         "00001000\r\n"
         "6DButtonMapTop=00000100\r\n6DButtonMapThumb=00000010\r\n6DButtonMapSmallTop=00000001\r\n",
         250,
         {8, 4, 2, 1}},
        // bad values keep the defaults
        {"[VorlanStriker]\n6DSensitivityYaw=401\n6DButtonMapTrigger=0000100\n"
         "6DButtonMapTop=00000110\n6DButtonMapThumb=00010000\n6DButtonMapSmallTop=abc\n",
         100,
         {1, 2, 4, 8},
         5},
        {"[VorlanStriker]\n6DSensitivityYaw=-5\n", 100, {1, 2, 4, 8}, 1},
        {"[VorlanStriker]\n6DSensitivityYaw\n", 100, {1, 2, 4, 8}, 1},
        {"[VorlanStriker]\n6DSensitivityYaw=0\n6DButtonMapTopX=00001000\n", 0, {1, 8, 4, 8}},
        // the section ends at a blank line; keys outside it and indented keys do not count
        {"6DSensitivityYaw=300\n[VorlanStriker] driver\n "
         "6DButtonMapTop=00001000\n6DSensitivityYaw=400"
         "\n  \n6DButtonMapTrigger=00000100\n",
         400,
         {1, 2, 4, 8}},
        {" [VorlanStriker]\n6DSensitivityYaw=50\n", 100, {1, 2, 4, 8}},
        {"[vorlanstriker]\n6DSensitivityYaw=50\n", 100, {1, 2, 4, 8}},
        // a second section without a blank line before it still belongs
        {"[VorlanStriker]\n6DSensitivityYaw=50\n[Other]\n6DButtonMapTop=00000001\n",
         50,
         {1, 1, 4, 8}},
        // a line too long for one read: its rest is not a key line
        {"[VorlanStriker]\nX" + std::string(140, 'y') +
             "6DSensitivityYaw=20\n6DButtonMapTop=00000001\n",
         100,
         {1, 1, 4, 8}},
    };
    for (const auto& c : cases) {
        write_file(cmouse_dir_ / "mousedrv.ini", c.text);
        // The file is read anew on each call, so every row sees the text just written.
        const platform::mousedrv::DriverSettings s = platform::mousedrv::read_driver_settings();
        EXPECT_EQ(s.sensitivity, c.sensitivity) << c.text;
        for (int i = 0; i < 4; ++i) EXPECT_EQ(s.button_bits[i], c.bits[i]) << c.text << i;
        EXPECT_EQ(s.warnings.size(), c.warnings) << c.text;
    }
    // The driver reads the file when it loads.
    write_file(cmouse_dir_ / "MOUSEDRV.INI", "[VorlanStriker]\r\n6DSensitivityYaw=333\r\n");
    // With the lower-case file gone only MOUSEDRV.INI is left. Finding 333 shows that the name is
    // matched whatever its case, as a DOS program would expect.
    std::filesystem::remove(cmouse_dir_ / "mousedrv.ini");
    ASSERT_EQ(run({mousedrv, "load"}).status, 0);
    EXPECT_NE(run({mousedrv, "status"}).out.find("sensitivity: 333\n"), std::string::npos);
    unsetenv("CMOUSE");
    // The file with 333 is still there, but without CMOUSE the driver has no directory to look in
    // and the defaults hold.
    EXPECT_EQ(platform::mousedrv::read_driver_settings().sensitivity, 100);
}

// What load falls back to is named on standard error, never on standard output.
TEST_F(MachineTest, LoadWarnsOfTheDefaultsItFallsBackTo) {
    // One load and exactly what it must print on standard error.
    struct Case {
        std::string ini;     // mousedrv.ini; none when empty
        std::string cmouse;  // CMOUSE; the machine's C:\MOUSE when empty
        std::string warning;
    };
    const std::string missing = "C:\\NOWHERE";
    // A warning quotes the line as it stands in the file, then says which values are allowed and
    // which one is used instead. The last row has a good file and expects no text at all.
    const std::vector<Case> cases = {
        {"[VorlanStriker]\n6DSensitivityYaw=500\n", "",
         "mousedrv: warning: mousedrv.ini: \"6DSensitivityYaw=500\" is not a sensitivity 0 to "
         "400; using 100\n"},
        {"[VorlanStriker]\n6DButtonMapThumb=00000011\n", "",
         "mousedrv: warning: mousedrv.ini: \"6DButtonMapThumb=00000011\" is not a mask 00000001, "
         "00000010, 00000100 or 00001000; using 00000100\n"},
        {"", missing,
         "mousedrv: warning: the CMOUSE directory " + missing +
             " is not there; using the default settings (sensitivity 100, buttons 1 2 3 4)\n"},
        {"[VorlanStriker]\n6DSensitivityYaw=300\n", "", ""},
    };
    for (const auto& c : cases) {
        // An earlier row's file would otherwise be read by a row that wants none. Removing a file
        // that is not there is no error.
        std::filesystem::remove(cmouse_dir_ / "mousedrv.ini");
        if (!c.ini.empty())
            write_file(cmouse_dir_ / "mousedrv.ini", c.ini);
        // Set for every row, because the row with the missing directory would otherwise leave its
        // value to the next one.
        setenv("CMOUSE", c.cmouse.empty() ? "C:\\MOUSE" : c.cmouse.c_str(), 1);
        const auto r = run({mousedrv, "load"});
        // A bad setting or a missing directory is only a warning: the driver loads all the same.
        EXPECT_EQ(r.status, 0);
        // Compared as a whole, so a second or unexpected warning fails too.
        EXPECT_EQ(r.err, c.warning);
        EXPECT_EQ(r.out.find("warning"), std::string::npos) << r.out;
    }
}

// A readings file loaded with the driver: each call of function 0x5301, here
// from vsdos processes, takes its next line.
class ReadingSequenceTest : public MachineTest {
  protected:
    // The seven words function 0x5301 writes, in hexadecimal.
    std::string reading_5301() {
        // ES=0x3000 and DX=0x10 give linear address 0x30010, which is where peek reads. Only the
        // int call takes a line from the readings; peek just looks at the 14 bytes it left.
        const RunResult call = run({vsdos, "int", "0x33", "AX=0x5301", "ES=0x3000", "DX=0x10"});
        EXPECT_EQ(call.status, 0) << call.err;
        return run({vsdos, "peek", "0x30010", "14"}).out;
    }
    // Asking for the status takes no reading, so tests can call it between readings without moving
    // the sequence on.
    std::string status() { return run({mousedrv, "status"}).out; }

    // Built while the fixture is constructed, which is before SetUp runs, so root_ must already
    // have its value by then.
    const std::string readings_ = (root_ / "readings").string();
};

// Walks through a file of three readings past its end, then checks each command that ends the
// sequence.
TEST_F(ReadingSequenceTest, EachCallTakesTheNextLineAndTheLastRepeats) {
    write_file(cmouse_dir_ / "mousedrv.ini",
               "[VorlanStriker]\n6DSensitivityYaw=150\n6DButtonMapTrigger=00001000\n");
    // The # line and the blank line are not readings, and spaces before the first number are
    // allowed, so this file counts as three lines.
    write_file(root_ / "readings",
               "# x y z pitch roll yaw buttons\n1 2 3 4 5 -99 0x0004\n\n"
               "10 20 30 40 50 60 0x0001\n  -1 -2 -3 -4 -5 200 0x0102\n");
    const RunResult load = run({mousedrv, "load", "--device", "striker", "--readings", readings_});
    ASSERT_EQ(load.status, 0) << load.err;
    EXPECT_EQ(status(),
              "driver: loaded\ndevice: 76 (striker)\nsensitivity: 150\n"
              "buttons: trigger=00001000 top=00000010 thumb=00000100 middle=00001000\n"
              "reading: x=0 y=0 z=0 pitch=0 roll=0 yaw=0 buttons=0x0000\n"
              "event handler: mask 0x0000 at 0000:0000\n"
              "settings sent: sensitivity 0, buttons 0\nreadings: 3 lines, next 1\n");

    // yaw × 150 / 100 (-99 gives -148); the Trigger (0x04) on button number 3 reports 0x10.
    EXPECT_EQ(reading_5301(), "01 00 02 00 03 00 04 00 05 00 6C FF 10 00\n");
    // Words are stored low byte first. Yaw 60 * 150 / 100 is 90 (0x5A), and the top button on its
    // default number keeps its bit 0x01.
    EXPECT_EQ(reading_5301(), "0A 00 14 00 1E 00 28 00 32 00 5A 00 01 00\n");
    // Yaw 200 * 150 / 100 is 300 (0x012C), written as 2C 01. The negative fields are in two's
    // complement, so -1 is FF FF.
    const std::string last = "FF FF FE FF FD FF FC FF FB FF 2C 01 02 01\n";
    EXPECT_EQ(reading_5301(), last);
    EXPECT_EQ(reading_5301(), last);
    const std::string after = status();
    // Status shows the reading as the file gives it: yaw is 200 here, not 300. The sensitivity is
    // applied only to what function 0x5301 writes.
    EXPECT_NE(after.find("reading: x=-1 y=-2 z=-3 pitch=-4 roll=-5 yaw=200 buttons=0x0102\n"),
              std::string::npos)
        << after;
    // After four calls the position is still 3: it stops at the last line, which is why that line
    // repeats.
    EXPECT_NE(after.find("readings: 3 lines, next 3\n"), std::string::npos) << after;

    // set ends the sequence; the reading keeps the last line with the field changed.
    ASSERT_EQ(run({mousedrv, "set", "yaw=8"}).status, 0);
    EXPECT_EQ(status().find("readings:"), std::string::npos);
    // Yaw 8 * 150 / 100 is 12 (0x0C). The other words are those of the last line, and the
    // sensitivity is not touched by set.
    EXPECT_EQ(reading_5301(), "FF FF FE FF FD FF FC FF FB FF 0C 00 02 01\n");

    // A load without --readings ends it, and so does unload.
    for (const std::vector<std::string>& end :
         {std::vector<std::string>{mousedrv, "load"}, {mousedrv, "unload"}}) {
        ASSERT_EQ(run({mousedrv, "load", "--readings", readings_}).status, 0);
        // Taking the first line matters: a sequence that wrongly survived would give the second
        // line next, and the last check in this loop looks for exactly that.
        EXPECT_EQ(reading_5301(), "01 00 02 00 03 00 04 00 05 00 6C FF 10 00\n");
        ASSERT_EQ(run(end).status, 0) << end[1];
        // After an unload the driver must be loaded again before its functions can be called.
        // After a plain load this is just one more.
        ASSERT_EQ(run({mousedrv, "load"}).status, 0);
        EXPECT_EQ(status().find("readings:"), std::string::npos) << end[1];
        const std::string first = reading_5301();
        // Two equal readings in a row show that nothing moves on. A sequence still running would
        // give its second and then its third line, which differ.
        EXPECT_EQ(reading_5301(), first) << end[1];
        EXPECT_NE(first, "0A 00 14 00 1E 00 28 00 32 00 5A 00 01 00\n") << end[1];
    }
}

TEST_F(ReadingSequenceTest, BadFilesAndOptionsLoadNothing) {
    std::string many;
    for (int line = 1; line <= 4097; ++line) many += std::to_string(line) + " 0 0 0 0 0 0\n";
    write_file(root_ / "two", "1 0 0 0 0 0 0\n2 0 0 0 0 0 0\n");
    ASSERT_EQ(
        run({mousedrv, "load", "--device", "gyrox", "--readings", (root_ / "two").string()}).status,
        0);
    reading_5301();
    const std::string before = status();
    ASSERT_NE(before.find("readings: 2 lines, next 2\n"), std::string::npos) << before;

    struct Case {
        std::string file;  // the readings file's text
        std::vector<std::string> options;
        std::string error;
    };
    const std::vector<Case> cases = {
        {"1 2 3 4 5 6 7\n# seven words\n1 2 3 4 5 6\n", {}, "readings: line 3: expected seven"},
        {"1 2 3 4 5 6 7\n1 2 3 4 5 6 0x10000\n", {}, "readings: line 2: expected seven"},
        {many, {}, "readings: more than 4096 readings; nothing loaded"},
        {"# nothing\n\n", {}, "readings: no readings; nothing loaded"},
        {"1 2 3 4 5 6 7\n", {"--source", "joystick"}, "--readings is for the simulated device"},
        {"", {"--readings"}, "--readings needs a value"},
    };
    for (const Case& c : cases) {
        write_file(root_ / "readings", c.file);
        std::vector<std::string> args = {mousedrv, "load", "--readings", readings_};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const RunResult r = run(args);
        EXPECT_EQ(r.status, 2) << c.error;
        EXPECT_NE(r.err.find(c.error), std::string::npos) << r.err;
        EXPECT_EQ(status(), before) << c.error;
    }
    const RunResult missing = run({mousedrv, "load", "--readings", (root_ / "none").string()});
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.err.find("cannot read"), std::string::npos) << missing.err;
    // A FIFO with no writer is no file to read: it is refused, not waited on
    // (the runner kills a program that hangs, and the status then differs).
    const std::string fifo = (root_ / "fifo").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const RunResult not_a_file = run({mousedrv, "load", "--readings", fifo});
    EXPECT_EQ(not_a_file.status, 2);
    EXPECT_EQ(not_a_file.err, "mousedrv: cannot read \"" + fifo + "\"\n");
    EXPECT_EQ(status(), before);

    // The limit itself loads.
    many.resize(many.rfind("4097 "));
    write_file(root_ / "readings", many);
    ASSERT_EQ(run({mousedrv, "load", "--readings", readings_}).status, 0);
    EXPECT_NE(status().find("readings: 4096 lines, next 1\n"), std::string::npos);
    EXPECT_EQ(reading_5301(), "01 00 00 00 00 00 00 00 00 00 00 00 00 00\n");
}

// Calls the device functions in the test process while mousedrv changes the driver from outside,
// so each answer has to come from the machine.
TEST_F(MachineTest, DeviceInterfaceOverTheDriver) {
    open_machine();
    EXPECT_FALSE(device::device_present());  // vector 0x33 null
    ASSERT_EQ(run({mousedrv, "load", "--device", "none"}).status, 0);
    // A driver without a device counts as no device. Absence is not remembered: the same question
    // is answered with yes after the next load.
    EXPECT_FALSE(device::device_present());
    EXPECT_EQ(device::device_code(device::KnownCodes::launcher), 0);

    ASSERT_EQ(run({mousedrv, "load", "--device", "gyrox"}).status, 0);
    EXPECT_TRUE(device::device_present());
    EXPECT_EQ(device::device_code(device::KnownCodes::launcher), base::driver::code_gyrox);
    // Each caller says which device codes it knows, and a code outside its set gives 0. The gyrox
    // is known to the launcher but not to the panel, while code 32 is known to the panel.
    EXPECT_EQ(device::device_code(device::KnownCodes::panel), 0);
    ASSERT_EQ(run({mousedrv, "load", "--device", "32"}).status, 0);
    EXPECT_EQ(device::device_code(device::KnownCodes::panel), base::driver::code_other);
    ASSERT_EQ(run({mousedrv, "load", "--device", "99"}).status, 0);
    EXPECT_EQ(device::device_code(device::KnownCodes::launcher), 0);

    // A new load brings back the default sensitivity and button map, so the settings below start
    // from known values.
    ASSERT_EQ(run({mousedrv, "load"}).status, 0);
    device::set_spinner_sensitivity(50);
    EXPECT_EQ(device::get_spinner_sensitivity(), 50);
    device::set_button_bit(1, 8);
    EXPECT_EQ(device::get_button_bit(1), 8);
    // 0x1A9 is the top button 0x01, the fifth button 0x08 and the bits 0x1A0. Only the top button
    // is moved, so the result is 0x1A8 with 0x10 added, or 0x1B8.
    ASSERT_EQ(run({mousedrv, "set", "yaw=101", "pitch=-20", "z=8191", "buttons=0x1A9"}).status, 0);
    device::DeviceReading reading = device::read_device();
    EXPECT_EQ(reading.yaw, 50);  // 101 * 50 / 100
    EXPECT_EQ(reading.pitch, -20);
    EXPECT_EQ(reading.z, 8191);
    // The Top button (0x01) on button number 4 reports that number's bit
    // 0x10; the fifth button (0x08) and the hat bits pass through.
    EXPECT_EQ(reading.buttons, 0x1B8);
    // Trigger (0x04) on button number 2 reports 0x01, which is free because
    // the Top button, now on number 4, is released.
    device::set_button_bit(0, 2);
    ASSERT_EQ(run({mousedrv, "set", "buttons=0x04"}).status, 0);
    EXPECT_EQ(device::read_device().buttons, 0x01);

    // The presence is remembered until the device is released.
    ASSERT_EQ(run({mousedrv, "unload"}).status, 0);
    // The driver is gone, yet the answer is still yes, because a present device is not asked for
    // again. After the release the question goes to the machine and finds nothing.
    EXPECT_TRUE(device::device_present());
    device::release_device();
    EXPECT_FALSE(device::device_present());
}

// What event_handler saw last, and how often it was called. The count runs on through the whole
// test, so each check expects the total so far.
struct Seen {
    int calls = 0;
    platform::machine::Registers regs;
    std::int16_t record[7] = {};
};
Seen seen;

// Called by the driver for an event. It copies seven words from SI on every call, but they mean
// something only for an extended event, so the test looks at them only then.
void event_handler(platform::machine::Registers& regs, void*) {
    ++seen.calls;
    seen.regs = regs;
    std::string error;
    platform::machine::Machine* m = platform::machine::Machine::open(error);
    for (int i = 0; i < 7; ++i) {
        // SI is a segment, so the record starts at SI * 16, and word i lies 2 * i bytes further
        // on.
        seen.record[i] =
            static_cast<std::int16_t>(m->read16((std::uint32_t{regs.si} << 4) + 2 * i));
    }
}

// A pointer source with a fixed answer: button state 1 at 320, 240.
platform::mousedrv::MouseState pointer() {
    return {1, 320, 240};
}

// Uses the driver functions directly in the test process, because the handler and the pointer
// source are functions of this process.
TEST_F(MachineTest, EventHandlerAndPointerFunction) {
    platform::machine::Machine& m = open_machine();
    ASSERT_EQ(run({mousedrv, "load"}).status, 0);
    ASSERT_TRUE(platform::mousedrv::set_reading_field("roll", -12));
    EXPECT_FALSE(platform::mousedrv::set_reading_field("spin", 1));
    auto entry = m.install_entry(event_handler, nullptr);
    ASSERT_TRUE(entry);
    device::set_event_handler(0x0006, entry->segment, entry->offset);

    // The event's bit must be in the mask: 0x0001 and 0x0006 have none in common, while 0x0002 is
    // part of 0x0006.
    platform::mousedrv::deliver_mouse_event(0x0001, 0, 5, 6);  // not in the mask
    EXPECT_EQ(seen.calls, 0);
    platform::mousedrv::deliver_mouse_event(0x0002, 1, 100, 200);
    ASSERT_EQ(seen.calls, 1);
    EXPECT_EQ(seen.regs.ax, 0x0002);
    EXPECT_EQ(seen.regs.bx, 1);
    EXPECT_EQ(seen.regs.cx, 100);
    EXPECT_EQ(seen.regs.dx, 200);

    // The mask is widened so that it takes in the extended event 0x0100; setting a handler
    // replaces the earlier one.
    device::set_event_handler(0xFFFF, entry->segment, entry->offset);
    platform::mousedrv::deliver_mouse_event(0x0100, 0, 0,
                                            0);  // extended: SI names the event record
    ASSERT_EQ(seen.calls, 2);
    EXPECT_NE(seen.regs.si, 0);
    // Word 4 is roll, in the order x, y, z, pitch, roll, yaw, buttons, so this is the -12 set
    // above.
    EXPECT_EQ(seen.record[4], -12);

    device::release_device();  // removes the handler
    platform::mousedrv::deliver_mouse_event(0x0002, 1, 0, 0);
    // Event 0x0002 was delivered before the release and is not now, so the total stays at 2.
    EXPECT_EQ(seen.calls, 2);

    platform::machine::Registers regs;
    regs.ax = 3;
    ASSERT_EQ(m.raise(0x33, regs), platform::machine::CallStatus::ok);
    EXPECT_EQ(regs.bx, 0);  // no pointer source yet
    platform::mousedrv::set_mouse_source(pointer);
    // The same registers go in again, so this relies on function 3 leaving AX as it was.
    ASSERT_EQ(m.raise(0x33, regs), platform::machine::CallStatus::ok);
    EXPECT_EQ(regs.bx, 1);
    EXPECT_EQ(regs.cx, 320);
    EXPECT_EQ(regs.dx, 240);
    const device::MouseReading mouse = device::read_mouse();
    EXPECT_EQ(mouse.buttons, 1);
    EXPECT_EQ(mouse.x, 320);
    EXPECT_EQ(mouse.y, 240);
    // The source is a function of this process, so it is taken away before the test ends.
    platform::mousedrv::set_mouse_source(nullptr);
}

// A program that ended with its event handler set leaves none behind once
// its memory is free again: the driver must not call what comes there next.
TEST_F(MachineTest, EventHandlerOfAProgramThatEndedIsDropped) {
    // The memory of a dead program comes free in two ways, by a reclaim or by an allocation that
    // needs room. The handler must be dropped in both.
    for (const bool by_reclaim : {true, false}) {
        platform::machine::Machine& m = open_machine();
        ASSERT_EQ(run({mousedrv, "load"}).status, 0);
        Process owner = start({probe, "events", "0xFFFF"});
        ASSERT_EQ(owner.line(), "ready");
        // Read while the program is alive, since its segment is needed below and is no longer in
        // the driver's state afterwards.
        const auto set = platform::mousedrv::status(m);
        ASSERT_EQ(set.event_mask, 0xFFFF);
        owner.kill_now();
        if (by_reclaim) {
            m.reclaim_dead_owners();
        } else {
            // Getting the same segment back shows that the dead program's block really was freed,
            // so a handler left there would now point into someone else's memory.
            EXPECT_EQ(m.allocate(1), set.event_entry.segment);  // its block, reused
        }
        EXPECT_EQ(platform::mousedrv::status(m).event_mask, 0) << by_reclaim;
        EXPECT_TRUE(platform::mousedrv::status(m).event_entry.is_null()) << by_reclaim;
        // Clears away the driver and the block allocated above, so that the second round starts on
        // a fresh machine.
        ASSERT_EQ(run({vsdos, "reset"}).status, 0);
    }
}

// A function the driver does not serve goes on to what vector 0x33 held
// when the driver was loaded; function 3 stays the driver's own.
int calls_before_driver = 0;
void before_driver(platform::machine::Registers& regs, void*) {
    ++calls_before_driver;
    regs.bx = 0x4242;
}

TEST_F(MachineTest, UnknownFunctionsGoOnToTheVectorBeforeTheDriver) {
    platform::machine::Machine& m = open_machine();
    auto entry = m.install_entry(before_driver, nullptr);
    ASSERT_TRUE(entry);
    m.set_vector(0x33, *entry);
    ASSERT_EQ(run({mousedrv, "load"}).status, 0);
    platform::machine::Registers regs;
    regs.ax = 0x1234;
    ASSERT_EQ(m.raise(0x33, regs), platform::machine::CallStatus::ok);
    EXPECT_EQ(calls_before_driver, 1);
    EXPECT_EQ(regs.bx, 0x4242);
    regs = {};
    regs.ax = 3;
    ASSERT_EQ(m.raise(0x33, regs), platform::machine::CallStatus::ok);
    EXPECT_EQ(calls_before_driver, 1);
    EXPECT_EQ(regs.bx, 0);
    ASSERT_EQ(run({mousedrv, "unload"}).status, 0);
    EXPECT_EQ(m.vector(0x33), *entry);
    m.set_vector(0x33, {});
    m.remove_entry(*entry);
}

}  // namespace
