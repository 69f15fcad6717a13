// MEMFREE: prints the conventional memory a program started here is given.
// DOS gives a .COM program the largest free block (its PSP's word 2 is the
// segment past that block's end); the start-up then keeps only the program's
// own memory, so the largest free block left (INT 21h function 48h with
// BX = FFFFh) is the first figure less what this program holds.
#include <cstdint>
#include <cstdio>

#include "dos/runtime/far_memory.h"
#include "dos/runtime/interrupts.h"
#include "dos/runtime/program.h"

namespace {

constexpr unsigned long paragraph_bytes = 16;

unsigned long given_bytes() {
    const std::uint16_t end = dos::peek16({2, dos::psp_segment()});
    return (static_cast<unsigned long>(end) - dos::psp_segment()) * paragraph_bytes;
}

unsigned long largest_free_bytes() {
    dos::Registers regs;
    regs.ax = 0x4800;
    regs.bx = 0xFFFF;
    regs = dos::call_dos(regs);
    return static_cast<unsigned long>(regs.bx) * paragraph_bytes;
}

}  // namespace

int main() {
    const unsigned long given = given_bytes();
    std::printf("memory given to a program: %lu bytes (%lu KiB)\n", given, given / 1024);
    const unsigned long free = largest_free_bytes();
    std::printf("largest free block beside it: %lu bytes (%lu KiB)\n", free, free / 1024);
    return 0;
}
