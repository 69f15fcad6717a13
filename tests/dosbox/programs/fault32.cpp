// FAULT32: meets the processor exception its argument names (DIVIDE: a
// division by zero, INVALID: an invalid opcode, PROTECTION: a write
// through a segment the program does not own), which ends it with
// status 0xC0 + the vector; an exit function that runs would say so.
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "tests/dosbox/programs/test_output.h"

namespace {

void at_exit() {
    std::printf("exit functions ran\n");
}

}  // namespace

int main(int argc, char** argv) {
    dos_test::errors_to_output();
    std::atexit(at_exit);
    const std::string_view mode = argc > 1 ? argv[1] : "";
    std::printf("before the fault\n");
    if (mode == "DIVIDE") {
        volatile unsigned divisor = 0;
        volatile unsigned quotient = 7 / divisor;
        std::printf("quotient %u\n", quotient);
    } else if (mode == "INVALID") {
        asm volatile("ud2");
    } else if (mode == "PROTECTION") {
        asm volatile("movw $0x28, %%ax\n\tmovw %%ax, %%es" ::: "ax");
    }
    return 0;
}
