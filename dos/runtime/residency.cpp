// What a program's resident part may use of the running program once the
// rest of it is gone: its segments, and ending the program resident.
#include "dos/runtime/interrupts.h"
#include "dos/runtime/program.h"
#include "dos/runtime/runtime_internal.h"

namespace {

std::uint16_t program_psp = 0;

}  // namespace

namespace vs {

void set_psp_segment(std::uint16_t psp) {
    program_psp = psp;
}

}  // namespace vs

namespace dos {

std::uint16_t psp_segment() {
    return program_psp;
}

std::uint16_t code_segment() {
    std::uint16_t cs;
    asm("movw %%cs, %0" : "=r"(cs));
    return cs;
}

std::uint16_t data_segment() {
    std::uint16_t ds;
    asm("movw %%ds, %0" : "=r"(ds));
    return ds;
}

Registers program_registers() {
    Registers regs;
    regs.ds = regs.es = data_segment();
    return regs;
}

FarPointer far_address(const void* object) {
    return {static_cast<std::uint16_t>(reinterpret_cast<std::uintptr_t>(object)), data_segment()};
}

void keep_resident(std::uint8_t status, std::uint16_t paragraphs) {
    for (std::uint16_t handle = 0; handle <= 4; ++handle) {
        Registers regs;
        regs.ax = 0x3E00;
        regs.bx = handle;
        call_dos(regs);
    }
    Registers regs;
    regs.ax = static_cast<std::uint16_t>(0x3100 | status);
    regs.dx = paragraphs;
    call_dos(regs);
    __builtin_unreachable();
}

}  // namespace dos
