// Where the stub's event handler and its slot lie (event_mailbox_dos32.S).
#include <cstddef>

#include "dos/runtime/protected_mode.h"
#include "dos/runtime/stub_call_dos32.h"

extern "C" char vs_stub_event_entry[], vs_stub_event_slot[];

namespace dos {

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
