// What the host side (window, input scripts, joystick) tells the resident
// driver stand-in, and what it asks of it.
#pragma once

#include <cstdint>
#include <string_view>

namespace driver {

// Sets one field (x, y, z, pitch, roll, yaw, buttons) of the simulated
// device's current reading, as `mousedrv set` does. False when the field is
// unknown or the driver is not loaded.
bool set_reading_field(std::string_view field, std::int32_t value);

// The pointer position and buttons the driver reports for function 3.
struct MouseState {
    std::uint16_t buttons = 0;  // 0x01 left, 0x02 right
    std::int16_t x = 0, y = 0;  // framebuffer pixels
};
using MouseSource = MouseState (*)();
void set_mouse_source(MouseSource source);

// A mouse event for the handler installed with function 12: calls it (in this
// process) when its mask has any of `events`.
void deliver_mouse_event(std::uint16_t events, std::uint16_t buttons, std::int16_t x,
                         std::int16_t y);

}  // namespace driver
