// The choice of display backend (VSDOS_VIDEO) and the headless display.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/graphics/display.h"
#include "platform/graphics/warning.h"
#include "platform/program_end.h"

namespace bgi::detail {
namespace {

// Turns VSDOS_VIDEO and the display variables into one display, or ends the program.
// named_displays gathers the variables once, and its text serves both as the test for a display
// and as wording for the error. A window that was due but did not open leads to
// end_without_window, which never returns, so headless is reached only on request, with no display
// named, or on an unknown value.
class HeadlessDisplay final : public Display {
  public:
    bool is_window() const override { return false; }
    // Only the flag is reset; the changed spans stay marked, as nothing is copied here.
    void present(bool) override { framebuffer().dirty = false; }
    void pump(std::vector<HostEvent>&) override {}
    // Headless runs never wait: an input script drives them as fast as they go.
    void wait_and_pump(std::vector<HostEvent>&, int) override {}
    RgbImage read_shown() override { return {}; }
    RgbImage read_window() override { return {}; }
};

// The display variables that are set, as "DISPLAY=:0 or WAYLAND_DISPLAY=w";
// empty when neither is.
std::string named_displays() {
    std::string names;
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(variable);
        if (value == nullptr || *value == '\0')
            continue;
        // Empty only before the first variable found, so the separator stands between two names
        // and never leads.
        names += names.empty() ? "" : " or ";
        names += std::string(variable) + "=" + value;
    }
    return names;
}

[[noreturn]] void end_without_window(const std::string& displays, const std::string& failure) {
    warn("cannot open a window on %s (%s); ending the program (exit status %d)\n", displays.c_str(),
         failure.c_str(), no_window_status);
    platform::end_program(no_window_status);
}

}  // namespace

std::unique_ptr<Display> choose_display() {
    const char* video = std::getenv("VSDOS_VIDEO");
    const std::string choice = video != nullptr ? video : "";
    const std::string displays = named_displays();
    if (choice == "headless")
        return make_headless_display();
    if (choice == "sdl" && displays.empty()) {
        warn(
            "VSDOS_VIDEO=sdl, but neither DISPLAY nor WAYLAND_DISPLAY is set; "
            "drawing headless\n");
    } else if (choice == "sdl" || (choice.empty() && !displays.empty())) {
        std::string failure;
        // Filled in by the loader when it gives no window, and passed on below as the reason in
        // brackets.
        if (auto window = load_window_display(failure))
            return window;
        end_without_window(displays, failure);
    } else if (!choice.empty()) {
        warn("VSDOS_VIDEO=%s is neither sdl nor headless; drawing headless\n", choice.c_str());
    }
    return make_headless_display();
}

std::unique_ptr<Display> make_headless_display() {
    return std::make_unique<HeadlessDisplay>();
}

}  // namespace bgi::detail
