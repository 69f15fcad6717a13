// MOUSEDRV.COM's functions as a DOS program raises them on INT 33h.
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>

#include "tests/dosbox/dosbox_runner.h"
#include "tests/dosbox/game_memory.h"

namespace {

using vstest::DosboxRun;

// The suite's pad function: MOUSEDRV's device is simulated, so it answers
// "no gamepad" itself rather than passing the call on to DOSBox's own
// mouse driver.
TEST(DosMousedrv, ThePadFunctionAnswersNone) {
    VS_SKIP_WITHOUT_DOSBOX();
    DosboxRun dosbox;
    for (const char* program : {"MOUSEDRV.COM", "DRVCALL.COM"}) dosbox.add_program(program);
    dosbox.run("BEFORE", "DRVCALL 53D0 41 1");
    dosbox.run("LOAD", "MOUSEDRV /D:STRIKER");
    dosbox.run("DEVICE", "DRVCALL 53C3 1");
    dosbox.run("PAD", "DRVCALL 53D0 41 1");
    dosbox.run("UNLOAD", "MOUSEDRV /U");
    const vstest::DosboxEnd end = dosbox.start();
    ASSERT_FALSE(end.timed_out) << end.log;
    EXPECT_EQ(dosbox.status("LOAD"), 0);
    EXPECT_EQ(dosbox.output("DEVICE"), "AX=0000 BX=004C CX=0000\n");
    EXPECT_EQ(dosbox.output("PAD"), "AX=FFFF BX=0000 CX=0000\n");
    // DOSBox's driver leaves the registers as they were: "none" to a caller too.
    EXPECT_EQ(dosbox.output("BEFORE"), "AX=53D0 BX=0041 CX=0001\n");
    EXPECT_EQ(dosbox.status("UNLOAD"), 0);
}

// The device's events at function 5301h: a handler installed with function
// 12 is far-called for the events its mask takes, with AX the events, BX
// the reported buttons, CX and DX the buttons pressed and released, SI the
// record's segment (the reported reading, 0 at byte 14) and DI 0. A read
// the handler makes itself raises no event while it runs.
TEST(DosMousedrv, CallsTheEventHandlerForTheDevicesEvents) {
    VS_SKIP_WITHOUT_DOSBOX();
    DosboxRun dosbox;
    for (const char* program : {"MOUSEDRV.COM", "EVENTS.COM"}) dosbox.add_program(program);
    // x y z pitch roll yaw buttons; the third is the handler's own read.
    std::ofstream(dosbox.drive() / "EVENTS.TXT") << "0 0 0 0 0 0 0\r\n"
                                                    "0 0 0 100 0 0 0\r\n"
                                                    "0 0 0 100 0 0 4\r\n"
                                                    "0 0 0 100 0 0 4\r\n"
                                                    "0 0 0 0 0 0 0\r\n"
                                                    "0 0 0 0 0 0 1\r\n";
    dosbox.run("LOAD", "MOUSEDRV /R:EVENTS.TXT");
    dosbox.run("EVERY", "EVENTS FFFF 5");
    dosbox.run("UNLOAD", "MOUSEDRV /U");
    dosbox.run("RELOAD", "MOUSEDRV /R:EVENTS.TXT");
    dosbox.run("PRESSED", "EVENTS 0200 5");
    dosbox.run("UNLOAD2", "MOUSEDRV /U");
    dosbox.run("RELOAD2", "MOUSEDRV /R:EVENTS.TXT");
    dosbox.run("NONE", "EVENTS 0001 5");
    const vstest::DosboxEnd end = dosbox.start();
    ASSERT_FALSE(end.timed_out) << end.log;
    EXPECT_EQ(dosbox.status("LOAD"), 0);
    EXPECT_EQ(dosbox.output("EVERY"),
              "AX=0100 BX=0000 CX=0000 DX=0000 DI=0000 pitch 100 buttons 0000 word14 0\n"
              "AX=0500 BX=0000 CX=0000 DX=0004 DI=0000 pitch 0 buttons 0000 word14 0\n"
              "AX=0200 BX=0001 CX=0001 DX=0000 DI=0000 pitch 0 buttons 0001 word14 0\n"
              "calls 3\n");
    EXPECT_EQ(dosbox.status("EVERY"), 0);
    // The mask takes only presses.
    EXPECT_EQ(dosbox.output("PRESSED"),
              "AX=0200 BX=0004 CX=0004 DX=0000 DI=0000 pitch 100 buttons 0004 word14 0\n"
              "AX=0200 BX=0001 CX=0001 DX=0000 DI=0000 pitch 0 buttons 0001 word14 0\n"
              "calls 2\n");
    // Mouse movement is not the device's: its mask takes none of them.
    EXPECT_EQ(dosbox.output("NONE"), "calls 0\n");
}

// MOUSEDRV.INI's [VorlanStriker] section at load: the sensitivity and the
// button masks as the driver's get functions give them back, /S over the
// file, a bad value named in one line with its default kept, lone CR line
// ends as CR LF, and no file with no message.
TEST(DosMousedrv, LoadsTheSettingsFile) {
    VS_SKIP_WITHOUT_DOSBOX();
    struct Case {
        const char* name;     // its folder, and its outputs' prefix
        const char* ini;      // MOUSEDRV.INI, none when null
        const char* command;  // the load
        const char* warnings;
        const char* calls;  // the sensitivity, then the masks of buttons 0 to 3
    };
    const std::string masks = "6DButtonMapTrigger=00000010\r\n6DButtonMapTop = 00000001\r\n";
    const std::string set = "[VorlanStriker]\r\n6DSensitivityYaw=250\r\n" + masks;
    std::string lone_cr = set;
    std::erase(lone_cr, '\n');
    const std::string bad =
        "[Other]\r\n6DSensitivityYaw=7\r\n\r\n[VorlanStriker]\r\n6DSensitivityYaw=999\r\n"
        "6DButtonMapThumb=00000011\r\n6DButtonMapSmallTop=00000001\r\n";
    const std::string set_calls =
        "AX=5381 BX=00FA CX=0000\nAX=5384 BX=0002 CX=0000\nAX=5384 BX=0001 CX=0000\n"
        "AX=5384 BX=0004 CX=0000\nAX=5384 BX=0008 CX=0000\n";
    const std::string default_calls =
        "AX=5381 BX=0064 CX=0000\nAX=5384 BX=0001 CX=0000\nAX=5384 BX=0002 CX=0000\n"
        "AX=5384 BX=0004 CX=0000\nAX=5384 BX=0008 CX=0000\n";
    std::string overridden = set_calls;
    overridden.replace(overridden.find("00FA"), 4, "0032");
    std::string bad_calls = default_calls;
    bad_calls.replace(bad_calls.rfind("0008"), 4, "0001");
    const std::string cases_calls[] = {set_calls, set_calls, overridden, bad_calls, default_calls};
    const Case cases[] = {
        {"CRLF", set.c_str(), "MOUSEDRV", "", cases_calls[0].c_str()},
        {"LONECR", lone_cr.c_str(), "MOUSEDRV", "", cases_calls[1].c_str()},
        {"OVER", set.c_str(), "MOUSEDRV /S:50", "", cases_calls[2].c_str()},
        {"BAD", bad.c_str(), "MOUSEDRV",
         "MOUSEDRV: mousedrv.ini: \"6DSensitivityYaw=999\" is not a sensitivity 0 to 400; "
         "using 100\n"
         "MOUSEDRV: mousedrv.ini: \"6DButtonMapThumb=00000011\" is not a mask 00000001, "
         "00000010, 00000100 or 00001000; using 00000100\n",
         cases_calls[3].c_str()},
        {"NOFILE", nullptr, "MOUSEDRV", "", cases_calls[4].c_str()},
    };
    DosboxRun dosbox;
    for (const char* program : {"MOUSEDRV.COM", "DRVCALL.COM"}) dosbox.add_program(program);
    for (const Case& c : cases) {
        const std::filesystem::path folder = dosbox.drive() / c.name;
        std::filesystem::create_directories(folder);
        if (c.ini != nullptr)
            std::ofstream(folder / "MOUSEDRV.INI", std::ios::binary) << c.ini;
        dosbox.batch_line(std::string("set CMOUSE=C:\\") + c.name);
        dosbox.run(std::string("L") + c.name, c.command);
        dosbox.run(std::string("S") + c.name, "DRVCALL 5381 5");
        for (int button = 0; button < 4; ++button)
            dosbox.run(std::string("B") + std::to_string(button) + c.name,
                       "DRVCALL 5384 " + std::to_string(button));
        dosbox.run(std::string("U") + c.name, "MOUSEDRV /U");
    }
    const vstest::DosboxEnd end = dosbox.start();
    ASSERT_FALSE(end.timed_out) << end.log;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(dosbox.status(std::string("L") + c.name), 0);
        EXPECT_EQ(
            dosbox.output(std::string("L") + c.name),
            std::string(c.warnings) + "MOUSEDRV: Vorlan Striker (device code 76) on INT 33h.\n");
        std::string calls = dosbox.output(std::string("S") + c.name);
        for (int button = 0; button < 4; ++button)
            calls += dosbox.output(std::string("B") + std::to_string(button) + c.name);
        EXPECT_EQ(calls, c.calls);
        EXPECT_EQ(dosbox.status(std::string("U") + c.name), 0);
    }
}

// Going resident, MOUSEDRV keeps its resident part and gives DOS back the
// rest: a game beside it loses at most 12 KiB with a small readings file.
// The readings stay behind the resident part, 14 bytes each, so that a
// file of 512 costs the room they take and no more.
TEST(DosMousedrv, KeepsOnlyItsResidentPartAndItsReadings) {
    VS_SKIP_WITHOUT_DOSBOX();
    const std::optional<vstest::GameMemory> memory = vstest::measure_game_memory();
    ASSERT_TRUE(memory);
    std::printf("%s", memory->report().c_str());
    EXPECT_LE(memory->driver_keeps(), 12ul * 1024);
    const auto in_paragraphs = [](unsigned long bytes) { return (bytes + 15) / 16 * 16; };
    constexpr unsigned long reading_bytes = 14;
    EXPECT_EQ(memory->driver_with_most_readings_keeps() - memory->driver_keeps(),
              in_paragraphs(vstest::most_readings * reading_bytes) - in_paragraphs(reading_bytes));
}

}  // namespace
