// Inside the graphics layer: what opening graphics tells the input side.
#pragma once

namespace input::detail {
// Registers the mouse source with the driver.
void graphics_opened();
}  // namespace input::detail

namespace bgi::detail {
// The screenshot VSDOS_SCREENSHOT asks for, if any.
void write_requested_screenshot();
}  // namespace bgi::detail
