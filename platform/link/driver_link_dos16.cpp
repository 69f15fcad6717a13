// The driver line on DOS: INT 33h itself, with the record area in the
// program's data. The vector is read from the table directly, without a DOS
// call, since the launchers read the device inside their interrupt.
#include <array>
#include <cstdio>

#include "base/driver_protocol.h"
#include "dos/runtime/far_memory.h"
#include "dos/runtime/interrupts.h"
#include "dos/runtime/program.h"
#include "platform/link/driver_link.h"

namespace platform::driver {
namespace {

std::array<std::uint8_t, record_area_bytes> area{};

bool vector_set() {
    constexpr auto entry = static_cast<std::uint16_t>(4 * base::driver::vector);
    return ::dos::peek16({entry, 0}) != 0 ||
           ::dos::peek16({static_cast<std::uint16_t>(entry + 2), 0}) != 0;
}

}  // namespace

bool driver_vector_set() {
    return vector_set();
}

bool call_driver(Registers& regs) {
    if (!vector_set())
        return false;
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

RecordArea record_area() {
    const ::dos::FarPointer at = ::dos::far_address(area.data());
    return {at.segment, at.offset, area};
}

void advise_on_missing_driver(bool loaded) {
    std::fflush(stdout);
    std::fputs(loaded
                   ? "Load the driver with the device wanted: MOUSEDRV /D:STRIKER (or /D:GYROX)\n"
                   : "Load the driver first: MOUSEDRV (MOUSEDRV /? for its options)\n",
               stderr);
}

}  // namespace platform::driver
