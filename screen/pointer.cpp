// Polling the pointer.
#include "screen/pointer.h"

namespace screen {

std::optional<PointerStep> PolledPointer::next_step(const MouseState& last) {
    const device::MouseReading reading = read();
    // Only bit 0 is compared, so a button held across two polls gives no event, while 0 then 1
    // sets left_pressed.
    const bool was_down = (last.buttons & 1u) != 0, down = (reading.buttons & 1u) != 0;
    std::uint16_t events = 0;
    if (down && !was_down)
        events |= mouse_event::left_pressed;
    if (was_down && !down)
        events |= mouse_event::left_released;
    return PointerStep{reading, events};
}

device::MouseReading DriverPointer::read() {
    return device::read_mouse();
}

std::optional<PointerStep> poll_mouse(PointerSource& source, MouseState& mouse) {
    const std::optional<PointerStep> step = source.next_step(mouse);
    if (!step)
        return std::nullopt;
    // The old buttons are saved before they are overwritten; in the other order pressed() and
    // released() would compare the new reading with itself.
    mouse.previous_buttons = mouse.buttons;
    mouse.buttons = step->reading.buttons;
    mouse.x = step->reading.x;
    mouse.y = step->reading.y;
    return step;
}

}  // namespace screen
