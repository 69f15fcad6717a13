// The 16-bit target's part of the program (its segments are in
// residency.cpp): the end through INT 21h function 4Ch,
// staying resident, writes to a handle from the data segment.
#include <cstdint>

#include "dos/runtime/interrupts.h"
#include "dos/runtime/program.h"
#include "dos/runtime/runtime_internal.h"

extern "C" char vs_resident_paragraphs[];

namespace dos {

void stay_resident(std::uint8_t status) {
    vs::flush_standard();
    keep_resident(status, static_cast<std::uint16_t>(
                              reinterpret_cast<std::uintptr_t>(vs_resident_paragraphs)));
}

}  // namespace dos

namespace vs {

bool has_null_guard() {
    return dos::data_segment() != dos::psp_segment();  // a .COM: its offset 0 is the PSP
}

void end_process(std::uint8_t status) {
    dos::Registers regs;
    regs.ax = static_cast<std::uint16_t>(0x4C00 | status);
    dos::call_dos(regs);
    __builtin_unreachable();
}

void let_interrupts_run() {}

int write_handle(std::uint16_t handle, const char* data, std::uint16_t bytes) {
    dos::Registers regs = dos::program_registers();
    regs.ax = 0x4000;
    regs.bx = handle;
    regs.cx = bytes;
    regs.dx = static_cast<std::uint16_t>(reinterpret_cast<std::uintptr_t>(data));
    regs = dos::call_dos(regs);
    return regs.carry() ? -1 : regs.ax;
}

}  // namespace vs
