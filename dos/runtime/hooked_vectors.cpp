// The vectors a program that runs children has hooked, and the end it
// takes from its resident code alone when it cannot take back the code it
// gave a child: the vectors put back, last first, a message and status 255.
#include <array>
#include <cstddef>
#include <cstdint>

#include "dos/runtime/interrupts.h"
#include "dos/runtime/program.h"

namespace {

struct HookRecord {
    std::uint8_t vector = 0;
    dos::FarPointer previous;
    bool live = false;
};
std::array<HookRecord, 8> hook_records;

}  // namespace

// Called by VectorHook as it hooks and puts back.
extern "C" void vs_remember_hook(std::uint8_t vector, dos::FarPointer previous) {
    for (HookRecord& record : hook_records) {
        if (record.live)
            continue;
        record = {vector, previous, true};
        return;
    }
}

// The latest record of `vector`: hooks go back last first.
extern "C" void vs_forget_hook(std::uint8_t vector) {
    for (std::size_t i = hook_records.size(); i-- > 0;) {
        if (!hook_records[i].live || hook_records[i].vector != vector)
            continue;
        hook_records[i].live = false;
        return;
    }
}

// From child_run.S after a child, when the program's block cannot grow back
// (1) or its code cannot be read back from its file as it was (2).
extern "C" [[noreturn]] void vs_end_without_program_code(std::uint32_t reason) {
    for (std::size_t i = hook_records.size(); i-- > 0;) {
        if (hook_records[i].live)
            dos::set_vector(hook_records[i].vector, hook_records[i].previous);
        hook_records[i].live = false;
    }
    const char* const message =
        reason == 1 ? "Cannot take back the program's memory after the child program\r\n"
                    : "Cannot read the program's code again after the child program\r\n";
    std::size_t length = 0;
    while (message[length] != 0) ++length;
    dos::Registers regs = dos::program_registers();
    regs.ax = 0x4000;
    regs.bx = 2;
    regs.cx = static_cast<std::uint16_t>(length);
    regs.dx = static_cast<std::uint16_t>(reinterpret_cast<std::uintptr_t>(message));
    dos::call_dos(regs);
    regs.ax = 0x4CFF;
    dos::call_dos(regs);
    __builtin_unreachable();
}
