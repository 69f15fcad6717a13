// Where the stub's event handler and its slot lie (event_mailbox_dos32.S),
// and whether the driver may hold the handler, for the end after a
// processor exception.
#include <cstddef>

#include "base/driver_protocol.h"
#include "dos/runtime/interrupts.h"
#include "dos/runtime/protected_mode.h"
#include "dos/runtime/stub_call_dos32.h"

extern "C" char vs_stub_event_entry[], vs_stub_event_slot[];

namespace {

bool entry_given = false;

}  // namespace

// Called by vs_exception (declared weak in runtime_internal.h, which this
// file leaves out so that the definition stays strong): the driver's
// handler set to none (mask 0, ES:DX 0:0), as a program takes its handler
// out, so that the driver calls nothing in the memory the stub gives back.
// The flag goes first: an exception inside cannot come here twice.
extern "C" void vs_drop_event_entry() {
    if (!entry_given)
        return;
    entry_given = false;
    if (dos::get_vector(base::driver::vector).is_null())
        return;
    dos::Registers regs;
    regs.ax = base::driver::function::event_handler;
    dos::raise_interrupt(base::driver::vector, regs);
}

namespace dos {

void set_event_entry_given(bool given) {
    entry_given = given;
}

static_assert(offsetof(EventSlot, events) == 2 && offsetof(EventSlot, si) == 10 &&
                  offsetof(EventSlot, record) == 16,
              "event_mailbox_dos32.S writes the slot by offset");

EventMailbox event_mailbox() {
    const auto stub_segment =
        static_cast<std::uint16_t>(vs::stub_object<std::uint32_t>(vs_stub_linear) >> 4);
    const auto slot_offset =
        static_cast<std::uint16_t>(reinterpret_cast<std::uintptr_t>(vs_stub_event_slot));
    const auto entry_offset =
        static_cast<std::uint16_t>(reinterpret_cast<std::uintptr_t>(vs_stub_event_entry));
    EventMailbox mailbox;
    mailbox.slot = &vs::stub_object<EventSlot>(vs_stub_event_slot);
    mailbox.entry = {entry_offset, stub_segment};
    mailbox.record_segment =
        static_cast<std::uint16_t>(stub_segment + (slot_offset + offsetof(EventSlot, record)) / 16);
    return mailbox;
}

}  // namespace dos
