// The one-slot mailbox between the driver's event handler and the screen
// loops. The handler may run between any two steps of a loop, and on some
// hosts on another thread: it fills the fields before it sets `pending`
// (release), and a loop reads them only after it has seen `pending`
// (acquire) and clears the flags only when it has finished with them. On
// the 32-bit DOS target the driver calls the stub's real-mode entry, whose
// own one-slot mailbox keeps the event until waiting_event hands it to the
// handler here (platform/link/event_entry.h); that mailbox is the one slot
// that drops events, for the loops take an event as soon as it is here.
#pragma once

#include <atomic>
#include <cstdint>

#include "device/event_handler.h"

namespace panel {

struct PendingEvent {
    std::atomic<bool> pending{false};
    std::atomic<bool> overrun{false};  // an event came while the slot was full; it was lost
    std::uint16_t events = 0;
    std::uint16_t buttons = 0;
    std::int16_t x = 0, y = 0;
    device::EventRecord record;  // copied for extended events only
};

extern PendingEvent pending_event;

// Fills the slot, or only marks the overrun when it is still full. Never draws.
void panel_event_handler(std::uint16_t events, std::uint16_t buttons, std::int16_t x,
                         std::int16_t y, const device::EventRecord* record);

// Installs panel_event_handler for every event (mask 0xFFFF), then empties
// the slot; false when the driver cannot be given a handler.
bool install_panel_event_handler(device::EventHandler& handler);

// The event waiting in the slot, or nullptr. It stays there, and later
// events are lost, until clear_pending_event.
const PendingEvent* waiting_event();
void clear_pending_event();

}  // namespace panel
