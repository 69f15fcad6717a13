// VSRUN.EXE with MOUSEDRV.COM and GAMEPROB.EXE in DOSBox give the console
// lines and control blocks the host build's vsrun, mousedrv and gameprobe
// give for the same VORLAN.CFG and readings; MOUSEDRV loads and unloads.
#include <cctype>

#include "base/driver_protocol.h"
#include "tests/common/test_machine.h"
#include "tests/dosbox/dosbox_runner.h"

namespace {

using vstest::DosboxRun;
namespace fs = std::filesystem;

// Binary mode keeps each CR LF as given, so the file's size is exactly the text's size, which the
// limit tests depend on. The temporary stream closes at the end of the statement, so the contents
// are written out before a later run reads them.
void write_file(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// The digits after each `marker` replaced by "ADDRESS".
std::string without_numbers_after(std::string text, const std::string& marker) {
    // The search goes on from `at + 1` in the changed text. That terminates because "ADDRESS"
    // contains none of the markers used here, and an inserted word can't be matched again.
    for (std::size_t at = text.find(marker); at != std::string::npos;
         at = text.find(marker, at + 1)) {
        const std::size_t from = at + marker.size();
        // With the marker "arg 8: ", the text "arg 8: 1234 x" becomes "arg 8: ADDRESS x". When no
        // digit follows, `to` stays at `from` and the word is inserted without removing anything.
        std::size_t to = from;
        while (to < text.size() && std::isdigit(static_cast<unsigned char>(text[to]))) ++to;
        text.replace(from, to - from, "ADDRESS");
    }
    return text;
}

// The block's address differs between the builds, and DOS gives a program
// its path as argument 0: "arg 0: C:\DOOM2.EXE" is the host's "arg 0: doom2".
std::string comparable(std::string text) {
    // Only these three places are masked; the rest of the text, the hex dump included, still has
    // to match exactly. Both sides of a comparison must go through this function, or the masked
    // words themselves would differ.
    for (const char* marker : {"Argument #8 = ", "arg 8: ", "control block at "})
        text = without_numbers_after(text, marker);
    return vstest::with_host_program_name(text);
}

// One set of inputs for both platforms. The fields are borrowed pointers, so a Case built from a
// std::string must not outlive that string.
struct Case {
    const char* name;
    const char* config;  // VORLAN.CFG, none when empty
    const char* program;
    // Reaches the DOS driver as /S: and the host's driver through mousedrv.ini.
    int sensitivity;
    // The text of the readings file, one reading of seven numbers a line: x y z pitch roll yaw
    // buttons. Lines starting with # are comments.
    const char* readings;
};

// The long configuration test takes the heretic case as cases[1], so the order matters.
const Case cases[] = {
    {"doom2 by default", "", "DOOM2", 100,
     "0 0 0 -4160 0 0 0x80\r\n0 0 0 0 0 25 0x10\r\n0 0 8191 0 0 -3 0\r\n"
     "# the stick back and the hat west\r\n0 0 -8192 3000 -2000 -19 0x26\r\n"},
    {"heretic with its own settings", "game=3\r\nRollfast = 30\r\nYaw03 -100\r\n", "HERETIC", 50,
     "0 0 0 0 0 0 0x80\r\n0 0 0 0 1600 6 0x80\r\n0 0 0 0 0 0 0x20\r\n0 0 0 -900 0 -40 0x35\r\n"},
};

// Each case has four readings, so five tics also cover the tic after the last one.
constexpr int tics = 5;
// host_vsrun passes the same arguments as a list of its own; a change here has to be made there
// too, or the two outputs stop being comparable.
const std::string probe_arguments = "--tics " + std::to_string(tics) + " --hz 0 --dump hex";

// Plays one case on the host and returns what vsrun printed. It sets up a fresh machine on each
// call, so no driver state or settings carry over between cases. Failures are reported with EXPECT
// because ASSERT can't be used in a function that returns a value.
std::string host_vsrun(const Case& c, int tic_count = tics) {
    vstest::TestMachine machine;
    const fs::path game = machine.root() / "GAME";
    fs::create_directories(game);
    // The probe stands in for the game under the game's own file name, as the copied GAMEPROB.EXE
    // does on the DOS drive.
    fs::create_symlink(GAMEPROBE_PATH, game / (std::string(c.program) + ".EXE"));
    if (*c.config != 0)
        write_file(game / "VORLAN.CFG", c.config);
    write_file(machine.cmouse_dir() / "mousedrv.ini",
               "[VorlanStriker]\r\n6DSensitivityYaw=" + std::to_string(c.sensitivity) + "\r\n");
    write_file(machine.root() / "readings", c.readings);
    // The driver has to be loaded, with its settings and readings already written, before vsrun
    // starts.
    const vstest::RunResult load =
        machine.run({MOUSEDRV_PATH, "load", "--device", "striker", "--readings",
                     (machine.root() / "readings").string()},
                    machine.root());
    EXPECT_EQ(load.status, 0) << load.err;
    vstest::Args args = {VSRUN_PATH, "--tics", std::to_string(tic_count), "--hz", "0",
                         "--dump",   "hex"};
    const vstest::RunResult run = machine.run(args, game);
    EXPECT_EQ(run.status, 0) << run.err;
    return run.out;
}

TEST(DosVsrun, GivesTheHostBuildsLinesAndBlocks) {
    // Runs are only queued by run(); start() carries them out in that order, and statuses and
    // outputs are read afterwards. Each case gets its own drive, so the first case's missing
    // VORLAN.CFG can't be hidden by a leftover one.
    VS_SKIP_WITHOUT_DOSBOX();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DosboxRun dosbox;
        for (const char* program : {"VSRUN.EXE", "MOUSEDRV.COM", "VECTOR.COM"})
            dosbox.add_program(program);
        fs::copy_file(vstest::dos_program_dir() / "GAMEPROB.EXE",
                      dosbox.drive() / (std::string(c.program) + ".EXE"));
        if (*c.config != 0)
            write_file(dosbox.drive() / "VORLAN.CFG", c.config);
        write_file(dosbox.drive() / "READINGS.TXT", c.readings);
        dosbox.run("LOAD",
                   "MOUSEDRV /D:STRIKER /R:READINGS.TXT /S:" + std::to_string(c.sensitivity));
        dosbox.run("VSRUN", "VSRUN " + probe_arguments);
        // Runs after VSRUN has ended, to check that vector 60 reads 0000:0000 by then.
        dosbox.run("VECTOR", "VECTOR 60");
        const vstest::DosboxEnd end = dosbox.start();
        ASSERT_FALSE(end.timed_out) << end.log;
        EXPECT_EQ(dosbox.status("LOAD"), 0) << dosbox.output("LOAD");
        EXPECT_EQ(dosbox.status("VSRUN"), 0);
        const std::string dos_out = dosbox.output("VSRUN");
        // Shows that the game got through its last tic; without it, two outputs cut short in the
        // same way would compare equal. The blank after the 5 keeps "tic 50" from matching.
        EXPECT_NE(dos_out.find("tic 5 "), std::string::npos) << dos_out;
        EXPECT_EQ(comparable(dos_out), comparable(host_vsrun(c)));
        EXPECT_EQ(dosbox.output("VECTOR"), "0000:0000\n");
    }
}

// The heretic case's settings spread through a VORLAN.CFG of 100 KB: comment
// lines, blank lines and overlong comments the reader ignores, with the last
// setting past the first 64 KiB.
std::string long_config() {
    const std::string padding = "; Vorlan Striker settings for the game, kept by hand\r\n\r\n";
    const std::string overlong = ";" + std::string(300, '-') + "\r\n";
    std::string text;
    // Adds whole lines until the text has at least `bytes` bytes, so a setting always starts on a
    // line of its own and the text can run past the target by less than one line. The count
    // restarts at each call, so each stretch opens with a 303-byte overlong comment, followed by
    // 39 paddings of 56 bytes before the next. The first call stops at 20535 bytes, just over
    // 20480.
    const auto pad_to = [&](std::size_t bytes) {
        for (int line = 0; text.size() < bytes; ++line) text += line % 40 == 0 ? overlong : padding;
    };
    pad_to(20u << 10);
    text += "game=3\r\n";
    pad_to(50u << 10);
    text += "Rollfast = 30\r\n";
    pad_to(80u << 10);
    text += "Yaw03 -100\r\n";
    pad_to(100u << 10);
    return text;
}

TEST(DosVsrun, ReadsALongConfigurationFileAsTheShortOne) {
    VS_SKIP_WITHOUT_DOSBOX();
    const Case& heretic = cases[1];
    DosboxRun dosbox;
    for (const char* program : {"VSRUN.EXE", "MOUSEDRV.COM"}) dosbox.add_program(program);
    fs::copy_file(vstest::dos_program_dir() / "GAMEPROB.EXE", dosbox.drive() / "HERETIC.EXE");
    write_file(dosbox.drive() / "SHORT.CFG", heretic.config);
    write_file(dosbox.drive() / "LONG.CFG", long_config());
    write_file(dosbox.drive() / "READINGS.TXT", heretic.readings);
    // The driver is loaded afresh for each run, so that both see the same readings.
    for (const char* name : {"SHORT", "LONG"}) {
        // /Y lets the second copy replace the first VORLAN.CFG without a prompt that would hold up
        // the batch.
        dosbox.batch_line(std::string("copy /Y ") + name + ".CFG VORLAN.CFG > NUL");
        dosbox.run(std::string("LOAD") + name,
                   "MOUSEDRV /D:STRIKER /R:READINGS.TXT /S:" + std::to_string(heretic.sensitivity));
        dosbox.run(name, "VSRUN " + probe_arguments);
        dosbox.run(std::string("UNLOAD") + name, "MOUSEDRV /U");
    }
    const vstest::DosboxEnd end = dosbox.start();
    ASSERT_FALSE(end.timed_out) << end.log;
    // VORLAN.CFG is left from the last copy, so its size proves that the LONG run had the long
    // file. Otherwise both runs could have read the short one and matched for no reason.
    ASSERT_GE(fs::file_size(dosbox.drive() / "VORLAN.CFG"), 100u << 10);
    EXPECT_EQ(dosbox.status("SHORT"), 0);
    EXPECT_EQ(dosbox.status("LONG"), 0);
    const std::string short_out = dosbox.output("SHORT");
    EXPECT_NE(short_out.find("Selected game is heretic.\n"), std::string::npos) << short_out;
    EXPECT_NE(short_out.find("tic 5 "), std::string::npos) << short_out;
    EXPECT_EQ(comparable(dosbox.output("LONG")), comparable(short_out));
}

// `count` readings, each changing the stick, the spinner and the buttons,
// one a line of at most 24 bytes, padded with blanks to `line_bytes` (CR LF
// included).
std::string readings_text(int count, std::size_t line_bytes) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        // The stick values run over -99 to 99 and -999 to 999 and the spinner over -20 to 20.
        // Reading 0 is "0 0 -99 -999 0 -20 4" and reading 1 is "0 0 -2 -962 0 -19 128". The
        // longest possible line has 22 characters, 24 with CR LF.
        std::string line = "0 0 " + std::to_string(i * 97 % 199 - 99) + " " +
                           std::to_string(i * 37 % 1999 - 999) + " 0 " +
                           std::to_string(i % 41 - 20) + (i % 3 == 0 ? " 4" : " 128");
        // Comparing before subtracting keeps `line_bytes - 2` from wrapping when `line_bytes` is
        // 0, which means no padding.
        if (line.size() + 2 < line_bytes) {
            line.resize(line_bytes - 2, ' ');
        }
        text += line + "\r\n";
    }
    return text;
}

// MOUSEDRV /R: takes every readings file up to 512 readings and 12 KiB and
// plays it as the host's driver does; one reading or one byte more is refused.
TEST(DosVsrun, MousedrvTakesReadingsFilesUpToItsLimits) {
    VS_SKIP_WITHOUT_DOSBOX();
    struct Played {
        const char* name;
        int readings;
        std::size_t line_bytes;
    };
    // R512 meets both limits at once: 512 lines of 24 bytes are 12288 bytes. R100 has few readings
    // on long lines, 100 times 90 being 9000 bytes.
    const Played played[] = {{"R100", 100, 90}, {"R512", 512, 24}};
    struct Refused {
        const char* name;
        std::string text;
        const char* message;
    };
    // R513 and BAD514 are left unpadded to stay below 12288 bytes, so the size check doesn't
    // answer first. BIG is over by its one trailing blank.
    const Refused refused[] = {
        {"R513", readings_text(513, 0), "MOUSEDRV: R513.TXT: more than 512 readings\n"},
        {"BIG", readings_text(512, 24) + " ", "MOUSEDRV: BIG.TXT is larger than 12288 bytes\n"},
        // The size is checked first, then the lines, then their count.
        {"BADBIG", "1 2 3\r\n" + readings_text(512, 24),
         "MOUSEDRV: BADBIG.TXT is larger than 12288 bytes\n"},
        {"BAD514", readings_text(513, 0) + "1 2 3\r\n",
         "MOUSEDRV: BAD514.TXT: line 514: expected seven 16-bit numbers: x y z pitch roll yaw "
         "buttons\n"},
    };
    DosboxRun dosbox;
    for (const char* program : {"VSRUN.EXE", "MOUSEDRV.COM", "VECTOR.COM"})
        dosbox.add_program(program);
    fs::copy_file(vstest::dos_program_dir() / "GAMEPROB.EXE", dosbox.drive() / "DOOM2.EXE");
    dosbox.run("BEFORE", "VECTOR 33");
    // Each file's driver is unloaded before the next is loaded, since MOUSEDRV refuses to load
    // twice.
    for (const Played& p : played) {
        const std::string name = p.name;
        write_file(dosbox.drive() / (name + ".TXT"), readings_text(p.readings, p.line_bytes));
        dosbox.run("LOAD" + name, "MOUSEDRV /R:" + name + ".TXT");
        dosbox.run(name, "VSRUN --tics " + std::to_string(p.readings + 1) + " --hz 0 --dump hex");
        dosbox.run("UN" + name, "MOUSEDRV /U");
    }
    for (const Refused& r : refused) {
        write_file(dosbox.drive() / (std::string(r.name) + ".TXT"), r.text);
        dosbox.run(r.name, std::string("MOUSEDRV /R:") + r.name + ".TXT");
    }
    dosbox.run("AFTER", "VECTOR 33");
    const vstest::DosboxEnd end = dosbox.start(std::chrono::seconds(60));
    ASSERT_FALSE(end.timed_out) << end.log;
    // Confirms that the two files really have the sizes the limits call for before any result is
    // judged.
    ASSERT_EQ(fs::file_size(dosbox.drive() / "R100.TXT"), 9000u);
    ASSERT_EQ(fs::file_size(dosbox.drive() / "R512.TXT"), 12288u);
    for (const Played& p : played) {
        SCOPED_TRACE(p.name);
        const std::string name = p.name;
        EXPECT_EQ(dosbox.status("LOAD" + name), 0);
        EXPECT_EQ(dosbox.output("LOAD" + name),
                  "MOUSEDRV: Vorlan Striker (device code 76) on INT 33h, readings from " + name +
                      ".TXT.\n");
        const std::string dos_out = dosbox.output(name);
        EXPECT_NE(dos_out.find("tic " + std::to_string(p.readings + 1) + " "), std::string::npos)
            << dos_out.substr(0, 2000);
        const std::string text = readings_text(p.readings, p.line_bytes);
        // The DOS side loaded without /S: and has no VORLAN.CFG, so the host gets the default
        // sensitivity and an empty config. `text` is a named variable because `c` points into it.
        const Case c = {p.name, "", "DOOM2", base::driver::default_sensitivity, text.c_str()};
        EXPECT_EQ(comparable(dos_out), comparable(host_vsrun(c, p.readings + 1)));
        EXPECT_EQ(dosbox.status("UN" + name), 0);
    }
    for (const Refused& r : refused) {
        EXPECT_EQ(dosbox.status(r.name), 2) << r.name;
        EXPECT_EQ(dosbox.output(r.name), r.message);
    }
    // Vector 33 is back to its first value after both unloads, and the refused loads have left it
    // alone.
    EXPECT_EQ(dosbox.output("AFTER"), dosbox.output("BEFORE"));
}

TEST(DosVsrun, WithoutTheDriverSaysSoAndMousedrvUnloads) {
    VS_SKIP_WITHOUT_DOSBOX();
    DosboxRun dosbox;
    for (const char* program : {"VSRUN.EXE", "MOUSEDRV.COM", "VECTOR.COM"})
        dosbox.add_program(program);
    // The order is the test: VSRUN before any driver, a load, a second load, VSRUN with the wrong
    // device, an unload, and an unload with nothing loaded. BEFORE and AFTER bracket the load to
    // show that vector 33 is restored.
    dosbox.run("BEFORE", "VECTOR 33");
    dosbox.run("NODRIVER", "VSRUN");
    dosbox.run("LOAD", "MOUSEDRV /D:GYROX");
    dosbox.run("TWICE", "MOUSEDRV");
    dosbox.run("GYROX", "VSRUN");
    dosbox.run("UNLOAD", "MOUSEDRV /U");
    dosbox.run("AFTER", "VECTOR 33");
    dosbox.run("AGAIN", "MOUSEDRV /U");
    dosbox.run("BAD", "MOUSEDRV /D:TRACKBALL");
    const vstest::DosboxEnd end = dosbox.start();
    ASSERT_FALSE(end.timed_out) << end.log;
    const std::string nodriver = dosbox.output("NODRIVER");
    EXPECT_NE(nodriver.find("Selected game is doom2.\n"
                            "ERROR - VEXIS driver or VEXIS device not installed.\n"),
              std::string::npos)
        << nodriver;
    EXPECT_EQ(dosbox.status("NODRIVER"), 1);
    EXPECT_EQ(dosbox.output("LOAD"), "MOUSEDRV: Gyrox 2 (device code 77) on INT 33h.\n");
    EXPECT_EQ(dosbox.output("TWICE"), "MOUSEDRV is already loaded; MOUSEDRV /U unloads it.\n");
    // MOUSEDRV ends with 1 when it is already loaded or not loaded at all, and with 2 for a bad
    // argument or readings file.
    EXPECT_EQ(dosbox.status("TWICE"), 1);
    EXPECT_NE(dosbox.output("GYROX").find("ERROR - Vorlan Striker not found.\n"),
              std::string::npos);
    EXPECT_EQ(dosbox.output("UNLOAD"), "MOUSEDRV unloaded.\n");
    EXPECT_EQ(dosbox.status("UNLOAD"), 0);
    EXPECT_EQ(dosbox.output("AFTER"), dosbox.output("BEFORE"));
    EXPECT_EQ(dosbox.output("AGAIN"), "MOUSEDRV is not loaded.\n");
    EXPECT_EQ(dosbox.status("AGAIN"), 1);
    // Only the first 40 characters are compared, so the rest of the device list is not pinned
    // here.
    EXPECT_EQ(dosbox.output("BAD").substr(0, 40), "MOUSEDRV: /D: a device STRIKER, GYROX, N");
    EXPECT_EQ(dosbox.status("BAD"), 2);
}

}  // namespace
