// How the host and the tests wire the input layer: the driver calls it
// makes, the mouse it gives the driver, and forgetting its state. Programs
// use input.h alone.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/machine/driver_host.h"

namespace platform::input {

// Mouse function 3: position in screen pixels and buttons (0x01 left,
// 0x02 right). Registered as the driver's mouse source when a display
// opens; programs read the mouse through the driver.
mousedrv::MouseState mouse_state();

}  // namespace platform::input

namespace platform::input::wiring {

// The driver calls the input layer makes. driver_link.cpp gives the default
// one, the resident driver stand-in.
struct DriverLink {
    bool (*set_reading_field)(std::string_view field, std::int32_t value) = nullptr;
    void (*set_mouse_source)(mousedrv::MouseSource source) = nullptr;
    void (*deliver_mouse_event)(std::uint16_t events, std::uint16_t buttons, std::int16_t x,
                                std::int16_t y) = nullptr;
    // The device readings taken so far; null when there is no device to follow.
    std::uint64_t (*device_readings_served)() = nullptr;
};
DriverLink default_driver_link();
void set_driver_link(const DriverLink& link);

// Forgets all input state (a leave_with_esc too, its signals back as they
// were) and reads VSDOS_INPUT again at the next poll.
void reset();

}  // namespace platform::input::wiring
