// A far entry of this program that the driver calls as its event handler
// (function 12), and the memory where an event's record lies. The host
// build makes the entry in its machine and serves it in this process, inside
// the driver's call. The 32-bit DOS build's entry is real-mode code in the
// stub's memory that keeps the event in a one-slot mailbox; the program's
// code is called with it at the next deliver_waiting_events. The 16-bit DOS
// build offers none yet (cmake/system_interfaces.cmake).
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "platform/link/driver_link.h"

namespace platform::driver {

struct FarAddress {
    std::uint16_t segment = 0;
    std::uint16_t offset = 0;
};

// What an entry calls, inside the driver's call, with the registers the
// driver far-calls it with: AX the event bits, BX the buttons, CX and DX the
// position, SI and DI what the event carries.
class EventTarget {
  public:
    virtual void on_event(const Registers& regs) = 0;

  protected:
    ~EventTarget() = default;
};

// An entry that calls `target`, which must stay where it is until the entry
// is removed; nullopt when none could be made (no machine, or no room).
std::optional<FarAddress> install_event_entry(EventTarget& target);
// Takes an entry of this program out again.
void remove_event_entry(FarAddress entry);

// Calls the targets with the events their entries have kept since, if any;
// nothing where the driver's call reaches the target itself (the host).
void deliver_waiting_events();

// Copies the bytes at `from` into `bytes`; false, `bytes` as they were, when
// that memory cannot be reached.
bool read_far_bytes(FarAddress from, std::span<std::uint8_t> bytes);

}  // namespace platform::driver
