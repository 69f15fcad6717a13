// Event entries on the 32-bit DOS target: the program's code has no
// real-mode address, so the driver is given the stub's handler
// (dos::event_mailbox), which keeps one event in its slot, and the target is
// called with it from deliver_waiting_events, which the program's loops
// reach as they poll.
//
// How the slot is shared: the handler runs only in real mode, inside a call
// of the program (interrupts are off in protected mode, so no interrupt and
// no driver can run while the 32-bit code does), and with interrupts off
// itself. It fills an empty slot's fields and sets `pending` last, and
// leaves a full one as it is (setting `overrun`). Here `pending` is read
// first; only when it is set are the fields read, the target called, and
// then `overrun` and `pending` cleared, in that order, so that the next
// event can only come into a slot that has been emptied. The slot is
// volatile and a compiler barrier stands on each side of the target's call:
// nothing of it is kept in registers across a real-mode call.
//
// From the entry's making to its removal (which comes after the driver has
// been told to drop it) the runtime knows the driver may hold it
// (set_event_entry_given), so that an end after a processor exception,
// which runs no exit step, still takes it out of the driver.
#include <cstring>

#include "base/driver_protocol.h"
#include "dos/runtime/interrupts.h"
#include "dos/runtime/protected_mode.h"
#include "platform/link/driver_link.h"
#include "platform/link/event_entry.h"
#include "platform/link/pointer_source.h"

namespace platform::driver {
namespace {

static_assert(base::driver::mouse_event::extended == 0xFF80,
              "event_mailbox_dos32.S copies the record for these event bits");

// The one entry there is; nullptr while none is installed.
EventTarget* installed_target = nullptr;

void empty_slot(volatile ::dos::EventSlot& slot) {
    slot.overrun = 0;
    slot.pending = 0;
}

void memory_barrier() {
    asm volatile("" ::: "memory");
}

}  // namespace

std::optional<FarAddress> install_event_entry(EventTarget& target) {
    if (installed_target != nullptr && installed_target != &target)
        return std::nullopt;
    const ::dos::EventMailbox mailbox = ::dos::event_mailbox();
    empty_slot(*mailbox.slot);
    installed_target = &target;
    ::dos::set_event_entry_given(true);
    return FarAddress{mailbox.entry.segment, mailbox.entry.offset};
}

void remove_event_entry(FarAddress entry) {
    const ::dos::EventMailbox mailbox = ::dos::event_mailbox();
    if (entry.segment != mailbox.entry.segment || entry.offset != mailbox.entry.offset)
        return;
    installed_target = nullptr;
    ::dos::set_event_entry_given(false);
    empty_slot(*mailbox.slot);
}

void deliver_waiting_events() {
    if (installed_target == nullptr)
        return;
    const ::dos::EventMailbox mailbox = ::dos::event_mailbox();
    volatile ::dos::EventSlot& slot = *mailbox.slot;
    if (slot.pending == 0)
        return;
    memory_barrier();
    Registers regs;
    regs.ax = slot.events;
    regs.bx = slot.buttons;
    regs.cx = slot.x;
    regs.dx = slot.y;
    // The record as it was at the event: the handler's copy.
    regs.si =
        (slot.events & base::driver::mouse_event::extended) != 0 ? mailbox.record_segment : slot.si;
    regs.di = slot.di;
    installed_target->on_event(regs);
    memory_barrier();
    empty_slot(slot);
}

bool read_far_bytes(FarAddress from, std::span<std::uint8_t> bytes) {
    const ::dos::FarPointer at{from.offset, from.segment};
    std::memcpy(bytes.data(), ::dos::physical_memory(at), bytes.size());
    return true;
}

void deliver_pointer_event(std::uint16_t events, std::uint16_t buttons, std::int16_t x,
                           std::int16_t y) {
    if (installed_target == nullptr)
        return;
    ::dos::Registers regs;
    regs.ax = events;
    regs.bx = buttons;
    regs.cx = static_cast<std::uint16_t>(x);
    regs.dx = static_cast<std::uint16_t>(y);
    ::dos::far_call(::dos::event_mailbox().entry, regs);
}

namespace {

// The mouse as the last poll handed it over.
struct PolledPointer {
    bool known = false;
    std::uint16_t buttons = 0;
    std::int16_t x = 0, y = 0;
};
PolledPointer polled;

// The event of a change of `bit` in the buttons, or 0 when it did not change.
std::uint16_t button_event(std::uint16_t before, std::uint16_t now, std::uint16_t bit,
                           std::uint16_t pressed, std::uint16_t released) {
    if (((before ^ now) & bit) == 0)
        return 0;
    return (now & bit) != 0 ? pressed : released;
}

}  // namespace

void poll_pointer_events() {
    if (installed_target == nullptr) {
        polled.known = false;
        return;
    }
    // A full slot would lose the change: it waits for a later poll.
    if (::dos::event_mailbox().slot->pending != 0)
        return;
    namespace event = base::driver::mouse_event;
    Registers regs;
    regs.ax = base::driver::function::mouse_state;
    if (!call_driver(regs))
        return;
    const auto x = static_cast<std::int16_t>(regs.cx);
    const auto y = static_cast<std::int16_t>(regs.dx);
    const std::uint16_t buttons = regs.bx & 0x03;
    if (!polled.known) {
        polled = {true, buttons, x, y};
        return;
    }
    std::uint16_t events =
        button_event(polled.buttons, buttons, 0x01, event::left_pressed, event::left_released);
    std::uint16_t bit = 0x01;
    if (events == 0) {
        events = button_event(polled.buttons, buttons, 0x02, event::right_pressed,
                              event::right_released);
        bit = 0x02;
    }
    if (events != 0)
        polled.buttons = static_cast<std::uint16_t>(polled.buttons ^ bit);
    else if (x != polled.x || y != polled.y)
        events = event::moved;
    else
        return;
    polled.x = x;
    polled.y = y;
    deliver_pointer_event(events, polled.buttons, x, y);
}

}  // namespace platform::driver
