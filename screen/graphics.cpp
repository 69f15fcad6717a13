// Graphics start-up.
#include "screen/graphics.h"

#include <cstdio>

#include "platform/graphics/bgi.h"

namespace screen {

GraphicsFailure start_graphics() {
    // Driver and font are registered before initgraph, and a negative result ends the start-up
    // while the screen is still in text mode.
    if (bgi::registerbgidriver(bgi::LinkedDriver::egavga) < 0)
        return GraphicsFailure::driver;
    if (bgi::registerbgifont(bgi::LinkedFont::small) < 0)
        return GraphicsFailure::font;
    int driver = bgi::DETECT, mode = 0;
    bgi::detectgraph(&driver, &mode);
    bgi::initgraph(&driver, &mode, "");
    bgi::setcolor(bgi::LIGHTGRAY);
    bgi::setbkcolor(bgi::BLACK);
    use_text_style();
    return GraphicsFailure::none;
}

// Asks the graphics library, so graphics mode must have been entered first.
ScreenLimits viewport_limits() {
    bgi::viewporttype viewport;
    bgi::getviewsettings(&viewport);
    return {static_cast<std::int16_t>(viewport.right), static_cast<std::int16_t>(viewport.bottom)};
}

void use_text_style() {
    bgi::settextstyle(bgi::SMALL_FONT, bgi::HORIZ_DIR, 1);
    // Each pair is a multiplier and a divisor, for width and then height: 5/3 turns 6 pixels into
    // 10.
    bgi::setusercharsize(5, 3, 5, 3);
}

// On success exit_status keeps its default 0; on failure the limits keep their defaults and
// started stays false.
GraphicsStart init_graphics(MessageLookup message_text) {
    GraphicsStart start;
    const GraphicsFailure failure = start_graphics();
    if (failure == GraphicsFailure::none) {
        start.started = true;
        start.limits = viewport_limits();
        return start;
    }
    const bool driver = failure == GraphicsFailure::driver;
    // Standard output can still carry the message, since a failed registration returns before
    // graphics mode is entered.
    std::fputs(message_text(driver ? driver_failure_message : font_failure_message), stdout);
    std::fflush(stdout);
    start.exit_status = driver ? driver_failure_status : font_failure_status;
    return start;
}

}  // namespace screen
