// DRVCALL <ax> [<bx> [<cx>]]: raises INT 33h with those registers (hex)
// and prints what AX, BX and CX hold after it, as AX=XXXX BX=XXXX CX=XXXX.
#include <cstdint>
#include <cstdio>
#include <optional>

#include "base/text.h"
#include "dos/runtime/interrupts.h"
#include "dos/runtime/program.h"

namespace {

std::optional<std::uint16_t> hex_word(const char* text) {
    std::uint32_t value = 0;
    if (*text == 0)
        return std::nullopt;
    for (const char* c = text; *c != 0; ++c) {
        const int digit = base::hex_digit(*c);
        if (digit < 0 || value > 0xFFF)
            return std::nullopt;
        value = value * 16 + static_cast<std::uint32_t>(digit);
    }
    return static_cast<std::uint16_t>(value);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 4)
        return 2;
    std::uint16_t words[3] = {};
    for (int i = 1; i < argc; ++i) {
        const auto word = hex_word(argv[i]);
        if (!word)
            return 2;
        words[i - 1] = *word;
    }
    dos::Registers regs = dos::program_registers();
    regs.ax = words[0];
    regs.bx = words[1];
    regs.cx = words[2];
    dos::raise_interrupt(0x33, regs);
    std::printf("AX=%04X BX=%04X CX=%04X\n", regs.ax, regs.bx, regs.cx);
    return 0;
}
