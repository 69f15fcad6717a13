// On DOS: a source that answers the driver's mouse function 3 in the
// driver's place, for the graphics layer's input scripts, whose mouse steps
// the program then reads as it reads the mouse (the host's input layer is
// its driver stand-in's mouse source in the same way). The driver is still
// asked to be there: without one, function 3 is not answered either.
#pragma once

#include <cstdint>

namespace platform::driver {

struct PointerState {
    std::uint16_t buttons = 0;  // 0x01 left, 0x02 right
    std::int16_t x = 0, y = 0;  // screen pixels
};
using PointerSource = PointerState (*)();

// nullptr gives function 3 back to the driver.
void set_pointer_source(PointerSource source);

// A scripted mouse change (function 12's event bits, the buttons and the
// position) handed to the program's event entry, as a driver calls it; with
// no entry installed, nothing.
void deliver_pointer_event(std::uint16_t events, std::uint16_t buttons, std::int16_t x,
                           std::int16_t y);

// Without a script: reads the mouse (function 3, which MOUSEDRV passes on to
// the mouse driver before it) and hands what changed since the last call to
// the program's event entry as function 12's event, one a call (a button
// before a move); nothing when no entry is installed. The graphics layer
// calls it at each of its polls.
void poll_pointer_events();

}  // namespace platform::driver
