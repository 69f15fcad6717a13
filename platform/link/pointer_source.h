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

}  // namespace platform::driver
