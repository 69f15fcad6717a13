#include "dos/runtime/exec.h"

#include <algorithm>
#include <array>

#include "dos/runtime/exec_block.h"
#include "dos/runtime/interrupts.h"
#include "dos/runtime/program.h"
#include "dos/runtime/runtime_internal.h"

extern "C" {
extern char vs_stack_top[], vs_resident_paragraphs[];
// Weak: a .COM's linker script has no resident part (0).
extern char vs_data_move_paragraphs[] __attribute__((weak));
std::uint32_t vs_run_child_moved(const char* path, const void* exec_block,
                                 std::uint32_t keep_paragraphs, std::uint32_t psp,
                                 const char* program_file);
}

namespace dos {
namespace {

std::uintptr_t address_of(const char* symbol) {
    return reinterpret_cast<std::uintptr_t>(symbol);
}

// The program's memory block from its PSP to `end` in its data segment.
std::uint16_t paragraphs_to(std::uintptr_t end) {
    return static_cast<std::uint16_t>(data_segment() - psp_segment() + (end + 15) / 16);
}

bool resize_program_block(std::uint16_t paragraphs) {
    Registers regs = program_registers();
    regs.ax = 0x4A00;
    regs.bx = paragraphs;
    regs.es = psp_segment();
    return !call_dos(regs).carry();
}

// Gives DOS back the data segment above the stack and the heap's high-water
// mark, for the child: the program keeps its code, data, BSS, stack and as
// much heap as it has needed so far, which it also has when it cannot take
// the rest back. Nothing changes where the stack is at the segment's end (a
// .COM). True when memory was given back.
bool lend_unused_memory() {
    const std::uintptr_t keep_end = std::max(address_of(vs_stack_top), vs::heap_high_water());
    const std::uint16_t kept = paragraphs_to(keep_end);
    if (kept >= address_of(vs_resident_paragraphs))
        return false;
    vs::set_heap_end(keep_end);
    if (resize_program_block(kept))
        return true;
    vs::restore_heap_end();
    return false;
}

// Takes the program's whole block back after the child. When DOS cannot (a
// child stayed resident just above), the heap keeps what it has.
void take_back_lent_memory() {
    if (resize_program_block(static_cast<std::uint16_t>(address_of(vs_resident_paragraphs))))
        vs::restore_heap_end();
}

std::uint16_t data_move_paragraphs() {
    return static_cast<std::uint16_t>(address_of(vs_data_move_paragraphs));
}

// EXEC with the code after the resident part given to the child too: the
// data in use moves down over it while the child runs (child_run.S).
Registers exec_moving_data(const char* path, const ExecBlock& block) {
    const std::uintptr_t keep_end = std::max(address_of(vs_stack_top), vs::heap_high_water());
    vs::set_heap_end(keep_end);
    const std::uint32_t result =
        vs_run_child_moved(path, &block, static_cast<std::uint32_t>((keep_end + 15) / 16),
                           psp_segment(), vs::program_file_path());
    vs::restore_heap_end();
    Registers regs;
    regs.ax = static_cast<std::uint16_t>(result);
    regs.flags = (result >> 16) != 0 ? Registers::carry_flag : 0;
    return regs;
}

}  // namespace

std::uint16_t child_data_segment() {
    return static_cast<std::uint16_t>(data_segment() - data_move_paragraphs());
}

ChildResult run_program(const char* path, std::string_view arguments) {
    std::array<char, tail_bytes> tail{};
    if (!make_tail(arguments, tail.data()))
        return {ChildResult::tail_too_long};

    ExecBlock block;
    block.tail = {static_cast<std::uint16_t>(reinterpret_cast<std::uintptr_t>(tail.data())),
                  child_data_segment()};
    block.first_fcb = {0x5C, psp_segment()};
    block.second_fcb = {0x6C, psp_segment()};

    vs::flush_standard();
    if (data_move_paragraphs() != 0)
        return finish_child(exec_moving_data(path, block));
    Registers regs = program_registers();
    regs.ax = 0x4B00;
    regs.dx = static_cast<std::uint16_t>(reinterpret_cast<std::uintptr_t>(path));
    regs.bx = static_cast<std::uint16_t>(reinterpret_cast<std::uintptr_t>(&block));
    const bool lent = lend_unused_memory();
    regs = call_dos(regs);
    if (lent)
        take_back_lent_memory();
    return finish_child(regs);
}

}  // namespace dos
