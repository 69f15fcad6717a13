// The DOS runtime in DOSBox: printf against the host's printf, the order
// of static construction, atexit and destruction, the heap, 64-bit
// division against the host's, the C++ library, and the ends a program
// meets when memory runs out or it wrote through a null pointer.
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
    dosbox.add_program("FORMAT.EXE");
    dosbox.run("FORMAT", "FORMAT");
    const vstest::DosboxEnd end = dosbox.start();
    ASSERT_FALSE(end.timed_out) << end.log;
    EXPECT_EQ(dosbox.status("FORMAT"), 0);
    EXPECT_EQ(dosbox.output("FORMAT"), host_format_lines());
}

TEST(DosRuntime, StaticsHeapDivisionAndLibrary) {
    VS_SKIP_WITHOUT_DOSBOX();
    DosboxRun dosbox;
    dosbox.add_program("RUNTIME.EXE");
    dosbox.run("RUNTIME", "RUNTIME");
    const vstest::DosboxEnd end = dosbox.start();
    ASSERT_FALSE(end.timed_out) << end.log;
    EXPECT_EQ(dosbox.status("RUNTIME"), 0);
    EXPECT_EQ(dosbox.output("RUNTIME"), host_runtime_lines());
}

// Running out of memory and a null pointer write end the program the way
// an ordinary end does: exit functions and destructors run.
TEST(DosRuntime, OutOfMemoryAndNullWritesAreReported) {
    VS_SKIP_WITHOUT_DOSBOX();
    DosboxRun dosbox;
    dosbox.add_program("RUNTIME.EXE");
    dosbox.run("NOMEM", "RUNTIME NOMEM");
    dosbox.run("NULL", "RUNTIME NULLWRITE");
    const vstest::DosboxEnd end = dosbox.start();
    ASSERT_FALSE(end.timed_out) << end.log;
    EXPECT_EQ(dosbox.status("NOMEM"), 3);
    EXPECT_EQ(dosbox.output("NOMEM"),
              "construct first\nconstruct second\nAbnormal program termination: Out of memory\n"
              "destroy second\ndestroy first\n");
    EXPECT_EQ(dosbox.status("NULL"), 0);
    EXPECT_EQ(dosbox.output("NULL"),
              "construct first\nconstruct second\ndestroy second\ndestroy first\n"
              "Null pointer assignment\n");
}

}  // namespace
