// The driver line on the 32-bit DOS target: INT 33h as a real-mode call.
// The vector is read from the table directly, without a DOS call. Function
// 3 goes to the pointer source while one is set (pointer_source.h).
#include <cstdio>

#include "base/driver_protocol.h"
#include "dos/runtime/far_memory.h"
#include "dos/runtime/interrupts.h"
#include "dos/runtime/program.h"
#include "platform/link/driver_link.h"
#include "platform/link/pointer_source.h"

namespace platform::driver {
namespace {

PointerSource pointer_source = nullptr;

bool vector_set() {
    constexpr auto entry = static_cast<std::uint16_t>(4 * base::driver::vector);
    return ::dos::peek16({entry, 0}) != 0 ||
           ::dos::peek16({static_cast<std::uint16_t>(entry + 2), 0}) != 0;
}

}  // namespace

void set_pointer_source(PointerSource source) {
    pointer_source = source;
}

bool driver_vector_set() {
    return vector_set();
}

bool call_driver(Registers& regs) {
    if (!vector_set())
        return false;
    if (regs.ax == base::driver::function::mouse_state && pointer_source != nullptr) {
        const PointerState state = pointer_source();
        regs.bx = state.buttons;
        regs.cx = static_cast<std::uint16_t>(state.x);
        regs.dx = static_cast<std::uint16_t>(state.y);
        return true;
    }
    ::dos::Registers frame = ::dos::program_registers();
    frame.ax = regs.ax;
    frame.bx = regs.bx;
    frame.cx = regs.cx;
    frame.dx = regs.dx;
    frame.si = regs.si;
    frame.di = regs.di;
    frame.es = regs.es;
    ::dos::raise_interrupt(base::driver::vector, frame);
    regs = {frame.ax, frame.bx, frame.cx, frame.dx, frame.si, frame.di, frame.es};
    return true;
}

// The record area must lie in conventional memory for the driver to reach
// it; the menu, the one program of this target so far, reads only the mouse
// and has none.
RecordArea record_area() {
    return {};
}

void advise_on_missing_driver(bool loaded) {
    std::fflush(stdout);
    std::fputs(loaded
                   ? "Load the driver with the device wanted: MOUSEDRV /D:STRIKER (or /D:GYROX)\n"
                   : "Load the driver first: MOUSEDRV (MOUSEDRV /? for its options)\n",
               stderr);
}

}  // namespace platform::driver
