// The DOS runtime in DOSBox: printf against the host's printf, the order
// of static construction, atexit and destruction, the heap, 64-bit
// division against the host's, the C++ library, and the ends a program
// meets when memory runs out or it wrote through a null pointer; each for
// the 16-bit target and the 32-bit one (FORMAT32, RUNTIM32).
#include <cinttypes>
#include <cstdio>
#include <string>

#include "tests/dosbox/dosbox_runner.h"
#include "tests/dosbox/programs/division_cases.h"
#include "tests/dosbox/programs/format_cases.h"

namespace {

using vstest::DosboxRun;

// What FORMAT.EXE prints, made with the host's printf.
std::string host_format_lines() {
    std::string lines;
    for (const auto& c : format_cases::cases) {
        char full[256];
        const int printed = format_cases::apply(c, [&full](const char* format, auto... args) {
            return std::snprintf(full, sizeof full, format, args...);
        });
        char cut[8];
        const int counted = format_cases::apply(c, [&cut](const char* format, auto... args) {
            return std::snprintf(cut, sizeof cut, format, args...);
        });
        lines += std::string(full) + "|" + std::to_string(printed) + "|" + cut + "|" +
                 std::to_string(counted) + "\n";
    }
    return lines;
}

std::string hex_pair(std::uint64_t q, std::uint64_t r) {
    char text[64];
    std::snprintf(text, sizeof text, " %016" PRIx64 " %016" PRIx64 "\n", q, r);
    return text;
}

// What RUNTIME.EXE prints when every check passes.
std::string host_runtime_lines() {
    std::string lines = "construct first\nconstruct second\nmain\nconstruct local\nok heap\n";
    for (const auto& c : division_cases::unsigned_cases)
        lines += "unsigned" + hex_pair(c.n / c.d, c.n % c.d);
    for (const auto& c : division_cases::signed_cases)
        lines += "signed" + hex_pair(static_cast<std::uint64_t>(c.n / c.d),
                                     static_cast<std::uint64_t>(c.n % c.d));
    return lines +
           "construct owned\ndestroy owned\nok library\nok clock\n"
           "atexit\ndestroy local\ndestroy second\ndestroy first\n";
}

TEST(DosRuntime, PrintfMatchesTheHostsPrintf) {
    VS_SKIP_WITHOUT_DOSBOX();
    DosboxRun dosbox;
    for (const std::string program : {"FORMAT", "FORMAT32"}) {
        dosbox.add_program(program + ".EXE");
        dosbox.run(program, program);
    }
    const vstest::DosboxEnd end = dosbox.start();
    ASSERT_FALSE(end.timed_out) << end.log;
    for (const std::string program : {"FORMAT", "FORMAT32"}) {
        EXPECT_EQ(dosbox.status(program), 0) << program;
        EXPECT_EQ(dosbox.output(program), host_format_lines()) << program;
    }
}

TEST(DosRuntime, StaticsHeapDivisionAndLibrary) {
    VS_SKIP_WITHOUT_DOSBOX();
    DosboxRun dosbox;
    for (const std::string program : {"RUNTIME", "RUNTIM32"}) {
        dosbox.add_program(program + ".EXE");
        dosbox.run(program, program);
    }
    const vstest::DosboxEnd end = dosbox.start();
    ASSERT_FALSE(end.timed_out) << end.log;
    for (const std::string program : {"RUNTIME", "RUNTIM32"}) {
        EXPECT_EQ(dosbox.status(program), 0) << program;
        EXPECT_EQ(dosbox.output(program), host_runtime_lines()) << program;
    }
}

// Running out of memory and a null pointer write end the program the way
// an ordinary end does: exit functions and destructors run.
TEST(DosRuntime, OutOfMemoryAndNullWritesAreReported) {
    VS_SKIP_WITHOUT_DOSBOX();
    DosboxRun dosbox;
    // The program, and the names of its two runs' output files.
    const struct {
        std::string program, out_of_memory, null_write;
    } programs[] = {{"RUNTIME", "NOMEM", "NULL"}, {"RUNTIM32", "NOMEM32", "NULL32"}};
    for (const auto& p : programs) {
        dosbox.add_program(p.program + ".EXE");
        dosbox.run(p.out_of_memory, p.program + " NOMEM");
        dosbox.run(p.null_write, p.program + " NULLWRITE");
    }
    const vstest::DosboxEnd end = dosbox.start();
    ASSERT_FALSE(end.timed_out) << end.log;
    for (const auto& p : programs) {
        EXPECT_EQ(dosbox.status(p.out_of_memory), 3) << p.program;
        EXPECT_EQ(dosbox.output(p.out_of_memory),
                  "construct first\nconstruct second\nAbnormal program termination: Out of "
                  "memory\ndestroy second\ndestroy first\n")
            << p.program;
        EXPECT_EQ(dosbox.status(p.null_write), 0) << p.program;
        EXPECT_EQ(dosbox.output(p.null_write),
                  "construct first\nconstruct second\ndestroy second\ndestroy first\n"
                  "Null pointer assignment\n")
            << p.program;
    }
}

}  // namespace
