// The hidden credits screen: seven lines of text that the device plays
// with. The stick moves a small cursor, a device button picks the line under
// it, the spinner recolours the picked line and the throttle resizes it.
// Any key ends the screen and is consumed.
#pragma once

#include <array>
#include <cstdint>

#include "device/driver.h"
#include "panel/panel_draw.h"

namespace panel {

struct CreditsLine {
    const char* text = "";
    std::int16_t x = 0, y = 0;  // top left
    int colour = 0;
    int size = 1;  // of the 8x8 font; 0: not shown
};
constexpr std::size_t credits_line_count = 7;
using CreditsLines = std::array<CreditsLine, credits_line_count>;

// The lines as every opening of the screen starts with them.
const CreditsLines& credits_lines();

// The cursor's point for a stick reading, and a line's size for a throttle
// reading (held to 0 ... 4 for readings beyond the throttle's travel).
struct CreditsPoint {
    int x = 0, y = 0;
};
CreditsPoint credits_cursor_point(std::int16_t roll, std::int16_t pitch);
int credits_line_size(std::int16_t z);

// Runs the screen until a key, leaving the current screen as it found it;
// the caller draws its screen again.
void credits_screen(PanelContext& context, device::DeviceReader& device);

}  // namespace panel
