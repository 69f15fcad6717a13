// Inside the graphics layer: what the graphics session tells the input side
// when it opens and closes the display. The input side never calls back.
#pragma once

#include "platform/graphics/display.h"

namespace platform::input::session {

// The display to pump and to read window screenshots from; registers the
// mouse source with the driver.
void display_opened(bgi::detail::Display& display);
void display_closed();

}  // namespace platform::input::session
