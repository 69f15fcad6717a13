// The 32-bit DOS target in DOSBox: a program's start in protected mode
// with its arguments and status, its calls into real mode and its reach
// into conventional memory, its end that runs another program in its place,
// its DOS files, and the ends it meets: a processor exception (which takes
// its event handler out of the driver first), V86 mode,
// no XMS driver, not enough extended memory. Each end comes with a message
// and a status, and leaves DOS the memory it had (DOSBox's MEM prints the
// same before and after).
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/dosbox/dosbox_runner.h"
#include "tests/dosbox/game_memory.h"

namespace {

using vstest::DosboxRun;

std::string read_file(const vstest::fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

void write_file(const vstest::fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// MEM's report before the programs (MEM1.OUT) and after them (MEM2.OUT).
void between_mem_reports(DosboxRun& dosbox, void (*runs)(DosboxRun&)) {
    dosbox.batch_line("mem > MEM1.OUT");
    runs(dosbox);
    dosbox.batch_line("mem > MEM2.OUT");
}

void expect_same_memory(const DosboxRun& dosbox) {
    const std::string before = dosbox.output("MEM1");
    EXPECT_NE(before.find("free conventional memory"), std::string::npos) << before;
    EXPECT_NE(before.find("free extended memory"), std::string::npos) << before;
    EXPECT_EQ(dosbox.output("MEM2"), before);
}

// `command` run alone as `name` between MEM's reports: its output and
// status, and DOS left with the memory it had.
void expect_lone_run(DosboxRun& dosbox, const std::string& name, const std::string& command,
                     const std::string& out, int status) {
    dosbox.batch_line("mem > MEM1.OUT");
    dosbox.run(name, command);
    dosbox.batch_line("mem > MEM2.OUT");
    const vstest::DosboxEnd end = dosbox.start();
    ASSERT_FALSE(end.timed_out) << end.log;
    EXPECT_EQ(dosbox.output(name), out);
    EXPECT_EQ(dosbox.status(name), status);
    expect_same_memory(dosbox);
}

TEST(Dos32Target, StartsWithItsArgumentsAndEndsWithItsStatus) {
    VS_SKIP_WITHOUT_DOSBOX();
    DosboxRun dosbox;
    dosbox.add_program("HELLO32.EXE");
    between_mem_reports(dosbox, [](DosboxRun& d) {
        d.run("HELLO", "HELLO32 42 two");
        d.run("DIRECT", "HELLO32 5 DIRECT");
    });
    const vstest::DosboxEnd end = dosbox.start();
    ASSERT_FALSE(end.timed_out) << end.log;
    EXPECT_EQ(dosbox.output("HELLO"), "hello from protected mode\n[42]\n[two]\n");
    EXPECT_EQ(dosbox.status("HELLO"), 42);
    // INT 21h function 4Ch raised by the program ends it the same way.
    EXPECT_EQ(dosbox.output("DIRECT"), "hello from protected mode\n[5]\n[DIRECT]\n");
    EXPECT_EQ(dosbox.status("DIRECT"), 5);
    expect_same_memory(dosbox);
}

// The launched program gets all the memory but the stub's few KiB; the
// exit steps run before it starts.
TEST(Dos32Target, ReplacesItselfWithAProgramAndEndsWithItsStatus) {
    VS_SKIP_WITHOUT_DOSBOX();
    DosboxRun dosbox;
    for (const char* program : {"LAUNCH32.EXE", "CHILD.COM", "MEMFREE.COM"}) {
        dosbox.add_program(program);
    }
    between_mem_reports(dosbox, [](DosboxRun& d) {
        d.run("ALONE", "MEMFREE");
        d.run("LAUNCHED", "LAUNCH32 MEMFREE.COM");
        d.run("CHILD", "LAUNCH32 CHILD.COM 9 two");
        d.run("MISSING", "LAUNCH32 MISSING.COM");
    });
    const vstest::DosboxEnd end = dosbox.start();
    ASSERT_FALSE(end.timed_out) << end.log;
    EXPECT_EQ(dosbox.output("CHILD"),
              "exit steps ran\nchild: 2 arguments, tiny model\nchild: [9]\nchild: [two]\n");
    EXPECT_EQ(dosbox.status("CHILD"), 9);
    const long alone = vstest::memory_given_bytes(dosbox.output("ALONE"));
    const long launched = vstest::memory_given_bytes(dosbox.output("LAUNCHED"));
    EXPECT_GT(alone, 600 * 1024) << dosbox.output("ALONE");
    EXPECT_LE(alone - launched, 5 * 1024) << dosbox.output("LAUNCHED");
    EXPECT_EQ(dosbox.output("MISSING"), "cannot start MISSING.COM: error 2\nexit steps ran\n");
    EXPECT_EQ(dosbox.status("MISSING"), 1);
    expect_same_memory(dosbox);
}

TEST(Dos32Target, ReachesRealModeAndConventionalMemory) {
    VS_SKIP_WITHOUT_DOSBOX();
    DosboxRun dosbox;
    dosbox.add_program("REAL32.EXE");
    dosbox.add_program("HELLO32.EXE");
    expect_lone_run(dosbox, "REAL", "REAL32",
                    "ok far call\nok registers\nok vectors\nok memory\n"
                    "hello from protected mode\n[3]\nok child\n",
                    0);
}

// An exception ends the program at once: no exit function runs.
TEST(Dos32Target, ExceptionsEndWithTheirVector) {
    VS_SKIP_WITHOUT_DOSBOX();
    DosboxRun dosbox;
    dosbox.add_program("FAULT32.EXE");
    between_mem_reports(dosbox, [](DosboxRun& d) {
        d.run("DIVIDE", "FAULT32 DIVIDE");
        d.run("INVALID", "FAULT32 INVALID");
        d.run("PROTECT", "FAULT32 PROTECTION");
    });
    const vstest::DosboxEnd end = dosbox.start();
    ASSERT_FALSE(end.timed_out) << end.log;
    const struct {
        const char* name;
        int vector;
    } cases[] = {{"DIVIDE", 0}, {"INVALID", 6}, {"PROTECT", 13}};
    for (const auto& c : cases) {
        const std::string out = dosbox.output(c.name);
        EXPECT_EQ(
            out.rfind("before the fault\nProcessor exception " + std::to_string(c.vector) + " at ",
                      0),
            0u)
            << out;
        EXPECT_EQ(out.find("exit functions ran"), std::string::npos) << out;
        EXPECT_EQ(dosbox.status(c.name), 0xC0 + c.vector) << c.name;
    }
    expect_same_memory(dosbox);
}

// The line that starts with "entry " in a program's output.
std::string entry_line(const std::string& out) {
    const std::size_t at = out.find("entry ");
    return at == std::string::npos ? "" : out.substr(at, out.find('\n', at) - at);
}

// An exception while the driver holds the stub's event handler: the driver
// is told to drop it before the stub's memory goes back to DOS. The next
// program loaded there is FAULT32 again, whose entry lies where the first
// one's did, so a call of the stale handler would land in its own slot;
// its reads raise events, and the driver calls nothing.
TEST(Dos32Target, AnExceptionTakesTheEventHandlerOutOfTheDriver) {
    VS_SKIP_WITHOUT_DOSBOX();
    DosboxRun dosbox;
    for (const char* program : {"FAULT32.EXE", "MOUSEDRV.COM"}) {
        dosbox.add_program(program);
    }
    // x y z pitch roll yaw buttons: the pitch moves at every read.
    std::string readings;
    for (int i = 0; i < 8; ++i) {
        readings += i % 2 == 0 ? "0 0 0 0 0 0 0\r\n" : "0 0 0 100 0 0 0\r\n";
    }
    write_file(dosbox.drive() / "EVENTS.TXT", readings);
    dosbox.run("LOAD", "MOUSEDRV /R:EVENTS.TXT");
    dosbox.run("HANDLER", "FAULT32 HANDLER");
    dosbox.run("WATCH", "FAULT32 WATCH");
    dosbox.run("UNLOAD", "MOUSEDRV /U");
    const vstest::DosboxEnd end = dosbox.start();
    ASSERT_FALSE(end.timed_out) << end.log;
    ASSERT_EQ(dosbox.status("LOAD"), 0) << dosbox.output("LOAD");
    const std::string handler = dosbox.output("HANDLER");
    EXPECT_EQ(handler.rfind("event 0100\nentry ", 0), 0u) << handler;
    EXPECT_NE(handler.find("\nbefore the fault\nProcessor exception 6 at "), std::string::npos)
        << handler;
    EXPECT_EQ(handler.find("exit functions ran"), std::string::npos) << handler;
    EXPECT_EQ(dosbox.status("HANDLER"), 0xC6);
    const std::string watch = dosbox.output("WATCH");
    ASSERT_NE(entry_line(handler), "") << handler;
    EXPECT_EQ(entry_line(watch), entry_line(handler)) << watch;
    EXPECT_EQ(watch,
              entry_line(handler) + "\nthe driver did not call the entry\nexit functions ran\n");
    EXPECT_EQ(dosbox.status("UNLOAD"), 0) << dosbox.output("UNLOAD");
}

TEST(Dos32Target, RefusesToStartWithoutEnoughExtendedMemory) {
    VS_SKIP_WITHOUT_DOSBOX();
    DosboxRun dosbox;
    dosbox.add_program("TOOBIG32.EXE");
    expect_lone_run(dosbox, "BIG", "TOOBIG32", "Not enough extended memory\n", 255);
}

// The DOS files of the 32-bit target: its own catalogue block, a settings
// file rewritten through a new version put in its place (what a killed save
// left beside it removed first), a file that holds the output already left
// alone, and an old file a save cut short had stepped aside brought back.
TEST(Dos32Target, ReadsItsCatalogueAndRewritesSettingsFiles) {
    VS_SKIP_WITHOUT_DOSBOX();
    DosboxRun dosbox;
    dosbox.add_program("FILES32.EXE");
    const vstest::fs::path c = dosbox.drive();
    write_file(c / "SET.INI", "Name=one\r\nSpeed=3\r\nOther=x\r\n");
    write_file(c / "SET.$$N", "Name=half");
    write_file(c / "SAME.INI", "Speed=9\r\n");
    write_file(c / "LOST.$$O", "Speed=1\r\n");
    write_file(c / "LOST.$$N", "Speed=9\r\n");
    dosbox.run("SET", "FILES32 SET.INI");
    dosbox.run("SAME", "FILES32 SAME.INI");
    dosbox.run("LOST", "FILES32 LOST.INI LEFTOVERS");
    const vstest::DosboxEnd end = dosbox.start();
    ASSERT_FALSE(end.timed_out) << end.log;
    const std::string set = dosbox.output("SET");
    EXPECT_EQ(set.rfind("message 1006: Set Directories\nrewrite: done\n", 0), 0u) << set;
    EXPECT_NE(set.find("found FILES32.EXE "), std::string::npos) << set;
    EXPECT_EQ(dosbox.status("SET"), 0);
    EXPECT_EQ(read_file(c / "SET.INI"), "Name=one\r\nSpeed=9\r\nOther=x\r\n");
    EXPECT_EQ(dosbox.output("SAME").rfind("message 1006: Set Directories\nrewrite: done\n", 0), 0u);
    EXPECT_EQ(read_file(c / "SAME.INI"), "Speed=9\r\n");
    EXPECT_EQ(read_file(c / "LOST.INI"), "Speed=1\r\n");
    for (const char* leftover : {"SET.$$N", "SET.$$O", "SAME.$$N", "LOST.$$N", "LOST.$$O"}) {
        EXPECT_FALSE(vstest::fs::exists(c / leftover)) << leftover;
    }
}

// DOSBox runs DOS in real mode whatever it emulates, so V86 mode (EMM386)
// is not to be had there: a copy of HELLO32.EXE whose stub takes real mode
// for V86 mode (its "smsw ax; test al, 1; jnz" turned into "jz") shows
// the refusal instead.
TEST(Dos32Target, RefusesToStartInV86Mode) {
    VS_SKIP_WITHOUT_DOSBOX();
    DosboxRun dosbox;
    std::string program = read_file(vstest::dos_program_dir() / "HELLO32.EXE");
    const std::string check = "\x0F\x01\xE0\xA8\x01\x0F\x85";
    const std::size_t at = program.find(check);
    ASSERT_NE(at, std::string::npos) << "the stub's mode check is not where the test looks";
    program[at + check.size() - 1] = '\x84';
    write_file(dosbox.drive() / "V86.EXE", program);
    expect_lone_run(dosbox, "V86", "V86",
                    "This program needs the processor in real mode: it cannot run under EMM386\n"
                    "or another protected-mode memory manager.\n",
                    255);
}

// A machine without XMS (DOSBox's xms=false).
TEST(Dos32Target, RefusesToStartWithoutXms) {
    VS_SKIP_WITHOUT_DOSBOX();
    DosboxRun dosbox;
    dosbox.set_xms(false);
    dosbox.add_program("HELLO32.EXE");
    between_mem_reports(dosbox, [](DosboxRun& d) { d.run("HELLO", "HELLO32"); });
    const vstest::DosboxEnd end = dosbox.start();
    ASSERT_FALSE(end.timed_out) << end.log;
    EXPECT_EQ(dosbox.output("HELLO"), "This program needs an XMS driver (HIMEM.SYS).\n");
    EXPECT_EQ(dosbox.status("HELLO"), 255);
    EXPECT_EQ(dosbox.output("MEM2"), dosbox.output("MEM1"));
}

}  // namespace
