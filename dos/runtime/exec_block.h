// What both targets' EXEC share: the parameter block of function 4B00h,
// the command tail it points to, and the child's end read after it. Inline,
// so that each EXEC is as small as when it built them itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "dos/runtime/exec.h"
#include "dos/runtime/interrupts.h"

namespace dos {

struct ExecBlock {
    std::uint16_t environment = 0;  // 0: a copy of the parent's
    FarPointer tail;
    FarPointer first_fcb;
    FarPointer second_fcb;
};
static_assert(sizeof(ExecBlock) == 14);

constexpr std::size_t max_tail = 126;
constexpr std::size_t tail_bytes = max_tail + 2;

// A length byte, a blank, the arguments and a carriage return, in `tail`
// (tail_bytes); false when they do not fit.
inline bool make_tail(std::string_view arguments, char* tail) {
    if (arguments.size() + 1 > max_tail)
        return false;
    tail[0] = static_cast<char>(arguments.size() + 1);
    tail[1] = ' ';
    std::memcpy(tail + 2, arguments.data(), arguments.size());
    tail[arguments.size() + 2] = '\r';
    return true;
}

// The child's end after EXEC returned `regs`: the DOS error of EXEC, or the
// status function 4Dh gives.
inline ChildResult finish_child(const Registers& regs) {
    if (regs.carry())
        return {regs.ax};

    Registers status;
    status.ax = 0x4D00;
    status = call_dos(status);
    return {0, status.al(), static_cast<ChildEnd>(status.ah() & 3)};
}

}  // namespace dos
