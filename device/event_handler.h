// A driver event handler of this program (function 12): a handler entry in
// machine memory that the driver far-calls with each event in the mask.
#pragma once

#include <cstdint>

#include "platform/link/event_entry.h"
#include "platform/program_end.h"

namespace device {

// The record an extended event (base::driver::mouse_event::extended) names
// (segment SI, offset 0).
struct EventRecord {
    std::int16_t words[6] = {};  // x, y, z, pitch, roll, yaw as in DeviceReading
    std::uint16_t word_14 = 0;   // the word at byte 14
};

// An event as the driver hands it over: AX event bits, BX buttons, CX and DX
// the position; `record` only for extended events, else nullptr. Called
// inside the driver's call, possibly between any two steps of the program.
using EventCallback = void (*)(std::uint16_t events, std::uint16_t buttons, std::int16_t x,
                               std::int16_t y, const EventRecord* record);

// Holds the entry; removing (or destroying) it takes the handler out of the
// driver first. The driver keeps this object's address, so it never moves.
// While installed, an early end of the program removes it too.
class EventHandler final : private platform::driver::EventTarget {
  public:
    EventHandler() = default;
    ~EventHandler();
    EventHandler(const EventHandler&) = delete;
    EventHandler& operator=(const EventHandler&) = delete;

    // Makes `callback` the driver's handler for `mask`; false when no entry
    // could be made (no machine, or no room for it).
    bool install(std::uint16_t mask, EventCallback callback);
    void remove();

  private:
    void on_event(const platform::driver::Registers& regs) override;
    EventCallback callback_ = nullptr;
    std::uint16_t entry_segment_ = 0;
    std::uint16_t entry_offset_ = 0;
    bool installed_ = false;
    platform::ExitStep remove_at_end_;
};

}  // namespace device
