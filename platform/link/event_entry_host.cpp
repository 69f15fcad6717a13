// Event entries on the host: handler entries in the machine's memory, served
// in this process, and far memory read from the machine.
#include <string>

#include "platform/link/event_entry.h"
#include "platform/machine/machine.h"

namespace platform::driver {
namespace {

machine::Machine* the_machine() {
    std::string error;
    return machine::Machine::open(error);
}

// `context` is the EventTarget pointer that install_event_entry handed over, so the cast must name
// that same type. The target gets a const copy of the registers, so nothing it does reaches
// `frame`.
void call_target(machine::Registers& frame, void* context) {
    const Registers regs{frame.ax, frame.bx, frame.cx, frame.dx, frame.si, frame.di, frame.es};
    static_cast<EventTarget*>(context)->on_event(regs);
}

}  // namespace

std::optional<FarAddress> install_event_entry(EventTarget& target) {
    machine::Machine* m = the_machine();
    if (m == nullptr)
        return std::nullopt;
    // The machine keeps the bare address of `target`, which is why the target may not move before
    // remove_event_entry.
    const std::optional<machine::FarPtr> far = m->install_entry(&call_target, &target);
    if (!far)
        return std::nullopt;
    return FarAddress{far->segment, far->offset};
}

void remove_event_entry(FarAddress entry) {
    if (machine::Machine* m = the_machine())
        m->remove_entry({entry.segment, entry.offset});
}

// Nothing ever waits here: call_target has already run the target inside the driver's call.
void deliver_waiting_events() {}

bool read_far_bytes(FarAddress from, std::span<std::uint8_t> bytes) {
    const machine::Machine* m = the_machine();
    if (m == nullptr)
        return false;
    // The address is made linear once and then counted up, so a read that passes offset 0xFFFF
    // goes on into the following memory instead of wrapping within the segment.
    const std::uint32_t linear = machine::FarPtr{from.segment, from.offset}.linear();
    for (std::uint32_t i = 0; i < bytes.size(); ++i) bytes[i] = m->read8(linear + i);
    return true;
}

}  // namespace platform::driver
