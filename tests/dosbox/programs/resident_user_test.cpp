// A later program using the resident one (TSR.COM): finds it on a vector
// of 0x60 to 0x66, asks it, asks it to remove itself, and checks that the
// vector holds its old contents again and that the resident's memory
// block is free.
#include <cstdio>

#include "dos/runtime/far_memory.h"
#include "dos/runtime/interrupts.h"
#include "tests/dosbox/programs/test_output.h"

namespace {

dos_test::Checks checks;

// The owner word of the memory control block before a block: 0 when free.
std::uint16_t block_owner(std::uint16_t segment) {
    return dos::peek16({1, static_cast<std::uint16_t>(segment - 1)});
}

}  // namespace

int main() {
    dos_test::errors_to_output();
    for (std::uint8_t vector = 0x60; vector <= 0x66; ++vector) {
        if (dos::get_vector(vector).is_null())
            continue;
        dos::Registers regs;
        regs.ax = 0x5654;
        dos::raise_interrupt(vector, regs);
        if (regs.ax != 0x4F4B)
            continue;
        std::printf("found on vector 0x%x\n", vector);
        const std::uint16_t psp = regs.bx;
        const dos::FarPointer previous{regs.dx, regs.cx};
        checks.expect(!regs.carry(), "the query clears the carry");
        checks.expect(block_owner(psp) == psp, "the resident owns its memory");
        regs = {};
        regs.ax = 0x5652;
        dos::raise_interrupt(vector, regs);
        checks.expect(regs.ax == 0 && !regs.carry(), "the resident removes itself");
        checks.expect(dos::get_vector(vector) == previous, "the vector holds its old contents");
        checks.expect(block_owner(psp) == 0, "the resident's memory is free");
        checks.group_done("resident");
        return checks.status();
    }
    std::printf("no resident found\n");
    return 1;
}
