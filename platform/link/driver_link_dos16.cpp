// The driver line on DOS: INT 33h itself, with the record area in the
// program's data.
#include <array>
#include <cstdio>

#include "base/driver_protocol.h"
#include "dos/runtime/far_memory.h"
#include "dos/runtime/interrupts.h"
#include "dos/runtime/program.h"
#include "platform/link/driver_call_dos.h"
#include "platform/link/driver_link.h"

namespace platform::driver {
namespace {

std::array<std::uint8_t, record_area_bytes> area{};

// One copy of the check for both callers.
bool vector_set() {
    return driver_vector_in_table();
}

}  // namespace

bool driver_vector_set() {
    return vector_set();
}

bool call_driver(Registers& regs) {
    if (!vector_set())
        return false;
    ::dos::Registers frame = ::dos::program_registers();
    raise_driver(frame, regs);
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
