// Polling the pointer.
#include "screen/pointer.h"

#include "device/driver.h"

namespace screen {

device::MouseReading DriverPointer::read() {
    return device::read_mouse();
}

void poll_mouse(PointerSource& source, MouseState& mouse) {
    const device::MouseReading reading = source.read();
    mouse.previous_buttons = mouse.buttons;
    mouse.buttons = reading.buttons;
    mouse.x = reading.x;
    mouse.y = reading.y;
}

}  // namespace screen
