// What the host side (window, input scripts, joystick) tells the resident
// driver stand-in, and what it asks of it.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/driver_protocol.h"
#include "platform/machine/driver_core.h"

namespace platform::mousedrv {

// Sets one field (x, y, z, pitch, roll, yaw, buttons) of the simulated
// device's current reading, as `mousedrv set` does; a sequence of readings
// stored at load ends, the reading keeping the one last taken from it. False
// when the field is unknown or the driver is not loaded.
bool set_reading_field(std::string_view field, std::int32_t value);

// The host controller source: a resident process that writes the whole
// reading while it is the driver's source.
//
// Records the calling process as the source; false when the driver is not loaded.
bool claim_source();
// Writes the reading (x, y, z, pitch, roll, yaw, buttons as the device gives
// them), the gamepad's own buttons for function 0x53D0 (not present: none),
// the name of the controller followed ("" for none) and the header of the
// mousedrv.ini section it is mapped by. False, and nothing written, once
// this process is no longer the source: the driver was unloaded or loaded
// again, or the machine was reset or removed.
bool set_source_reading(const base::driver::Reading& reading, const base::driver::PadState& pad,
                        std::string_view controller_name, std::string_view section_header = {});
// Gives up being the source, leaving a neutral reading.
void release_source();

// The pointer position and buttons the driver reports for function 3
// (MouseState, driver_core.h).
using MouseSource = MouseState (*)();
void set_mouse_source(MouseSource source);

// How many device readings (function 0x5301) the driver has given this
// process: a screen loop that finds the count grown since its last wait is
// following the device, which sends no events, and waits only briefly.
std::uint64_t device_readings_served();

// A mouse event for the handler installed with function 12: calls it (in this
// process) when its mask has any of `events`.
void deliver_mouse_event(std::uint16_t events, std::uint16_t buttons, std::int16_t x,
                         std::int16_t y);

}  // namespace platform::mousedrv
