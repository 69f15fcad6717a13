// Where the graphics layer meets the resident driver stand-in: the device
// reading of the `device` script step, the mouse source of function 3, the
// events of function 12 and the count of device readings taken. Tests put a
// link of their own in its place.
#include "platform/graphics/input_wiring.h"
#include "platform/machine/driver_host.h"

namespace platform::input::wiring {

DriverLink default_driver_link() {
    return {&mousedrv::set_reading_field, &mousedrv::set_mouse_source,
            &mousedrv::deliver_mouse_event, &mousedrv::device_readings_served};
}

}  // namespace platform::input::wiring
