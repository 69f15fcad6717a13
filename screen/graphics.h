// Graphics start-up of the graphical programs: the linked driver and small
// font, 640x480 in 16 colours, the menu text style.
#pragma once

#include <cstdint>

#include "screen/context.h"

namespace screen {

enum class GraphicsFailure { none, driver, font };

// Registers the linked driver and font, enters graphics mode, sets LIGHTGRAY
// on BLACK and the text style. Prints nothing; on a registration failure
// nothing is drawn and graphics mode is not entered.
GraphicsFailure start_graphics();

// The right and bottom limits of the viewport.
ScreenLimits viewport_limits();

// The small stroked font, horizontal, at the user size 5/3 x 5/3.
void use_text_style();

struct GraphicsStart {
    bool started = false;
    int exit_status = 0;  // for main to end with when not started
    ScreenLimits limits;
};
constexpr int driver_failure_status = 255;
constexpr int font_failure_status = 254;
constexpr std::uint16_t driver_failure_message = 6001;
constexpr std::uint16_t font_failure_message = 6002;

// start_graphics with its failures reported: message 6001 or 6002 on
// standard output (flushed) and the exit status 255 or 254. On success the
// limits come from the viewport.
GraphicsStart init_graphics(MessageLookup message_text = default_message_lookup());

}  // namespace screen
