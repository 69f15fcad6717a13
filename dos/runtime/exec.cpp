/*
 * Runs a child program through EXEC and collects how it ended. run_program builds the command tail
 * and parameter block on its own stack, where they last until the child returns. It flushes
 * standard output first, so that the parent's text comes before the child's, and asks function 4Dh
 * for the status only after EXEC succeeded.
 */
#include "dos/runtime/exec.h"

#include <array>
#include <cstring>

#include "dos/runtime/interrupts.h"
#include "dos/runtime/program.h"
#include "dos/runtime/runtime_internal.h"

namespace dos {
namespace {

// The parameter block of function 4B00h.
struct ExecBlock {
    std::uint16_t environment = 0;  // 0: a copy of the parent's
    FarPointer tail;
    FarPointer first_fcb;
    FarPointer second_fcb;
};
// DOS reads the block by byte offsets, so there must be no padding: 2 + 3 * 4 = 14.
static_assert(sizeof(ExecBlock) == 14);

constexpr std::size_t max_tail = 126;

}  // namespace

ChildResult run_program(const char* path, std::string_view arguments) {
    // A length byte, a blank, the arguments and a carriage return.
    if (arguments.size() + 1 > max_tail)
        return {ChildResult::tail_too_long};
    std::array<char, max_tail + 2> tail{};
    // The length counts the blank but not the carriage return: "/C A" gives 5. A full tail of 126
    // fills all 128 bytes.
    tail[0] = static_cast<char>(arguments.size() + 1);
    tail[1] = ' ';
    std::memcpy(tail.data() + 2, arguments.data(), arguments.size());
    tail[arguments.size() + 2] = '\r';

    ExecBlock block;
    block.tail = far_address(tail.data());
    block.first_fcb = {0x5C, psp_segment()};
    block.second_fcb = {0x6C, psp_segment()};

    vs::flush_standard();
    Registers regs = program_registers();
    regs.ax = 0x4B00;
    regs.dx = static_cast<std::uint16_t>(reinterpret_cast<std::uintptr_t>(path));
    regs.bx = static_cast<std::uint16_t>(reinterpret_cast<std::uintptr_t>(&block));
    regs = call_dos(regs);
    if (regs.carry())
        return {regs.ax};

    Registers status;
    status.ax = 0x4D00;
    status = call_dos(status);
    // AL is the exit status and AH the way the child ended; the mask keeps the cast within
    // ChildEnd's four values.
    return {0, status.al(), static_cast<ChildEnd>(status.ah() & 3)};
}

}  // namespace dos
