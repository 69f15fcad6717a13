// Polling the pointer.
#include "screen/pointer.h"

#include "device/driver.h"

namespace screen {

PointerReading DriverPointer::read() {
    const device::MouseReading mouse = device::read_mouse();
    return {mouse.buttons, mouse.x, mouse.y};
}

void poll_mouse(PointerSource& source, MouseState& mouse) {
    const PointerReading reading = source.read();
    mouse.previous_buttons = mouse.buttons;
    mouse.buttons = reading.buttons;
    mouse.x = reading.x;
    mouse.y = reading.y;
}

}  // namespace screen
