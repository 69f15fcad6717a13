/*
 * Passes driver events to the screen loops through one global slot. The handler writes the fields
 * and then sets `pending`; a loop looks with waiting_event, copies what it needs and calls
 * clear_pending_event to free the slot.
 */
#include "panel/pending_event.h"

#include "base/driver_protocol.h"
#include "platform/link/event_entry.h"

namespace panel {

constexpr std::uint16_t every_event = 0xFFFF;

PendingEvent pending_event;

void panel_event_handler(std::uint16_t events, std::uint16_t buttons, std::int16_t x,
                         std::int16_t y, const device::EventRecord* record) {
    if (pending_event.pending.load(std::memory_order_acquire)) {
        pending_event.overrun.store(true, std::memory_order_release);
        return;
    }
    pending_event.events = events;
    pending_event.buttons = buttons;
    pending_event.x = x;
    pending_event.y = y;
    // Otherwise the slot keeps the record of an earlier event, so `record` is meaningful only when
    // an extended bit is set.
    if ((events & base::driver::mouse_event::extended) != 0 && record != nullptr)
        pending_event.record = *record;
    pending_event.pending.store(true, std::memory_order_release);
}

bool install_panel_event_handler(device::EventHandler& handler) {
    const bool installed = handler.install(every_event, panel_event_handler);
    clear_pending_event();
    return installed;
}

const PendingEvent* waiting_event() {
    // Where the driver's entry keeps an event for later (DOS), it comes here now.
    platform::driver::deliver_waiting_events();
    return pending_event.pending.load(std::memory_order_acquire) ? &pending_event : nullptr;
}

// `pending` is cleared last: once it is false the handler may refill the slot, and a new overrun
// mark must not be wiped.
void clear_pending_event() {
    pending_event.overrun.store(false, std::memory_order_release);
    pending_event.pending.store(false, std::memory_order_release);
}

}  // namespace panel
