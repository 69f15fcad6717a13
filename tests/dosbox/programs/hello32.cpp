// HELLO32: the 32-bit target's smallest program: a line on standard output,
// its arguments, and the status its first argument names; with DIRECT as
// its second argument it ends through INT 21h function 4Ch itself.
#include <cstdint>
#include <cstdio>
#include <string_view>

#include "dos/runtime/interrupts.h"

int main(int argc, char** argv) {
    std::printf("hello from protected mode\n");
    for (int i = 1; i < argc; ++i) std::printf("[%s]\n", argv[i]);
    int status = 0;
    for (const char* p = argc > 1 ? argv[1] : ""; *p >= '0' && *p <= '9'; ++p)
        status = status * 10 + (*p - '0');
    if (argc > 2 && std::string_view(argv[2]) == "DIRECT") {
        std::fflush(stdout);
        dos::Registers regs;
        regs.ax = static_cast<std::uint16_t>(0x4C00 | (status & 0xFF));
        dos::call_dos(regs);
    }
    return status;
}
