// Where the graphics layer meets the resident driver stand-in: the device
// reading of the `device` script step, the mouse source of function 3 and
// the events of function 12. Until this process has a driver to talk to the
// link does nothing; this is the one place that connects it.
#include "platform/graphics/input.h"

namespace input {
namespace {
bool no_reading_field(std::string_view, std::int32_t) {
    return false;
}
void no_mouse_source(driver::MouseSource) {}
void no_mouse_event(std::uint16_t, std::uint16_t, std::int16_t, std::int16_t) {}
}  // namespace

DriverLink default_driver_link() {
    return {&no_reading_field, &no_mouse_source, &no_mouse_event};
}

}  // namespace input
