// What both DOS targets' driver line do alike (driver_link_dos16.cpp,
// driver_link_dos32.cpp). Always inline: the code stays in the caller's
// section, which VSLAUNCH keeps resident, and no larger.
#pragma once

#include <cstdint>

#include "base/driver_protocol.h"
#include "dos/runtime/far_memory.h"
#include "dos/runtime/interrupts.h"
#include "platform/link/driver_link.h"

namespace platform::driver {

// Whether INT 33h's vector is set, read from the table directly, without a
// DOS call, since the launchers read the device inside their interrupt.
[[gnu::always_inline]] inline bool driver_vector_in_table() {
    constexpr auto entry = static_cast<std::uint16_t>(4 * base::driver::vector);
    return ::dos::peek16({entry, 0}) != 0 ||
           ::dos::peek16({static_cast<std::uint16_t>(entry + 2), 0}) != 0;
}

// INT 33h with `regs`, through `frame` (the target's registers for a call).
[[gnu::always_inline]] inline void raise_driver(::dos::Registers& frame, Registers& regs) {
    frame.ax = regs.ax;
    frame.bx = regs.bx;
    frame.cx = regs.cx;
    frame.dx = regs.dx;
    frame.si = regs.si;
    frame.di = regs.di;
    frame.es = regs.es;
    ::dos::raise_interrupt(base::driver::vector, frame);
    regs = {frame.ax, frame.bx, frame.cx, frame.dx, frame.si, frame.di, frame.es};
}

}  // namespace platform::driver
