// The driver line on the 32-bit DOS target: INT 33h through real mode,
// with the record area in the conventional memory the program keeps for
// its life (the driver writes it at ES:DX on its own). Function 3 goes to
// the pointer source while one is set (pointer_source.h).
#include <cstdio>

#include "base/driver_protocol.h"
#include "dos/runtime/far_memory.h"
#include "dos/runtime/interrupts.h"
#include "dos/runtime/protected_mode.h"
#include "platform/link/driver_call_dos.h"
#include "platform/link/driver_link.h"
#include "platform/link/pointer_source.h"

namespace platform::driver {
namespace {

PointerSource pointer_source = nullptr;

}  // namespace

void set_pointer_source(PointerSource source) {
    pointer_source = source;
}

static_assert(record_area_bytes <= 64, "the record area fits the program's lasting memory");

bool driver_vector_set() {
    return driver_vector_in_table();
}

bool call_driver(Registers& regs) {
    if (!driver_vector_set())
        return false;
    if (regs.ax == base::driver::function::mouse_state && pointer_source != nullptr) {
        const PointerState state = pointer_source();
        regs.bx = state.buttons;
        regs.cx = static_cast<std::uint16_t>(state.x);
        regs.dx = static_cast<std::uint16_t>(state.y);
        return true;
    }
    ::dos::Registers frame;
    raise_driver(frame, regs);
    return true;
}

RecordArea record_area() {
    const ::dos::LastingMemory memory = ::dos::lasting_memory();
    return {memory.address.segment,
            memory.address.offset,
            {reinterpret_cast<std::uint8_t*>(memory.data), record_area_bytes}};
}

void advise_on_missing_driver(bool loaded) {
    std::fflush(stdout);
    std::fputs(loaded
                   ? "Load the driver with the device wanted: MOUSEDRV /D:STRIKER (or /D:GYROX)\n"
                   : "Load the driver first: MOUSEDRV (MOUSEDRV /? for its options)\n",
               stderr);
}

}  // namespace platform::driver
