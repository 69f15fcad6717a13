// The pointer: what a loop's pointer source gives each pass, and the
// MouseState it keeps, with its press and release edges.
#pragma once

#include <cstdint>
#include <optional>

#include "base/driver_protocol.h"
#include "device/driver.h"
#include "screen/screen_records.h"

namespace screen {

namespace mouse_event = base::driver::mouse_event;

// One pass's news of the pointer: its reading and the driver's event bits
// for what happened. A polled pointer's presses and releases are the edges
// between two readings; a driver event brings its own bits.
struct PointerStep {
    device::MouseReading reading;
    std::uint16_t events = 0;

    bool left_pressed() const { return (events & mouse_event::left_pressed) != 0; }
    bool left_released() const { return (events & mouse_event::left_released) != 0; }
    bool right_released() const { return (events & mouse_event::right_released) != 0; }
};

// Where a loop's pointer steps come from: the driver's function 3 for the
// menu, the driver's event mailbox for the panel, a script in tests.
class PointerSource {
  public:
    virtual ~PointerSource() = default;
    // The step of this pass; nullopt when nothing new came. `last` is the
    // pointer as last seen.
    virtual std::optional<PointerStep> next_step(const MouseState& last) = 0;
    // A screen has been drawn anew; a source that drops what came before does so.
    virtual void screen_entered() {}
};

// A pointer read by polling: every pass gives a step, its left press and
// release found as the edges against the last reading.
class PolledPointer : public PointerSource {
  public:
    virtual device::MouseReading read() = 0;
    std::optional<PointerStep> next_step(const MouseState& last) final;
};

// Mouse function 3 on interrupt 0x33.
class DriverPointer final : public PolledPointer {
  public:
    device::MouseReading read() override;
};

// A screen that takes no pointer input: never a step.
class NoPointer final : public PointerSource {
  public:
    std::optional<PointerStep> next_step(const MouseState&) override { return std::nullopt; }
};

// One poll: on a step, previous buttons := buttons, then buttons and
// position from the step's reading. nullopt when the source gave none.
std::optional<PointerStep> poll_mouse(PointerSource& source, MouseState& mouse);

}  // namespace screen
