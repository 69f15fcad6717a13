// The graphics session: initgraph opens the display and tells the input side,
// closegraph writes the requested screenshot and closes both. While it is
// open, an early end of the program closes it the same way.
#include <memory>
#include <optional>
#include <string>

#include "platform/dos/dos_drives.h"
#include "platform/graphics/display.h"
#include "platform/graphics/input_session.h"
#include "platform/program_end.h"

namespace bgi {
namespace detail {
void reset_drawing_state();
}  // namespace detail

namespace {

std::unique_ptr<detail::Display> open_display;
platform::ExitStep close_at_end;

// The screenshot VSDOS_SCREENSHOT asks for, if any.
void write_requested_screenshot() {
    const std::optional<std::string> path = platform::dos::get_env("VSDOS_SCREENSHOT");
    if (!path || path->empty())
        return;
    detail::write_screenshot_or_warn(path->c_str());
}

}  // namespace

void initgraph(int* driver, int* mode, const char*) {
    if (driver != nullptr && *driver == DETECT)
        detectgraph(driver, mode);
    detail::reset_drawing_state();
    if (!open_display) {
        open_display = detail::choose_display();
        close_at_end = platform::ExitStep(&closegraph);
    }
    open_display->present(true);
    platform::input::session::display_opened(*open_display);
}

void closegraph() {
    if (!open_display)
        return;
    close_at_end.release();
    write_requested_screenshot();
    platform::input::session::display_closed();
    open_display.reset();
}

}  // namespace bgi
