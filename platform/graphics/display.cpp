// The choice of display backend (VSDOS_VIDEO) and the headless display.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/graphics/display.h"

namespace bgi::detail {
namespace {

// Chooses a display from the environment at run time and supplies the one that shows nothing.
// choose_display weighs VSDOS_VIDEO against the display variables and tries a window where they
// allow one; its other paths end in make_headless_display. The caller owns the display it gets.
class HeadlessDisplay final : public Display {
  public:
    bool is_window() const override { return false; }
    void present(bool) override { framebuffer().dirty = false; }
    void pump(std::vector<HostEvent>&) override {}
    std::vector<std::uint32_t> read_shown() override { return {}; }
};

bool display_available() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // A variable set to the empty string counts as unset.
    return (x11 != nullptr && *x11 != '\0') || (wayland != nullptr && *wayland != '\0');
}

}  // namespace

std::unique_ptr<Display> choose_display() {
    const char* video = std::getenv("VSDOS_VIDEO");
    // Unset and empty both become the empty choice, which means a window if a display is named and
    // headless otherwise.
    const std::string choice = video != nullptr ? video : "";
    if (choice == "headless")
        return make_headless_display();
    if (choice == "sdl" && !display_available()) {
        std::fprintf(stderr,
                     "vsdos: VSDOS_VIDEO=sdl, but neither DISPLAY nor WAYLAND_DISPLAY is set; "
                     "drawing headless\n");
    } else if (choice == "sdl" || (choice.empty() && display_available())) {
        // A null window falls through to the headless return below.
        if (auto window = make_window_display())
            return window;
        if (choice == "sdl")
            std::fprintf(stderr,
                         "vsdos: VSDOS_VIDEO=sdl: cannot open a window; drawing headless\n");
    } else if (!choice.empty()) {
        std::fprintf(stderr,
                     "vsdos: VSDOS_VIDEO=%s is neither sdl nor headless; drawing headless\n",
                     choice.c_str());
    }
    return make_headless_display();
}

std::unique_ptr<Display> make_headless_display() {
    return std::make_unique<HeadlessDisplay>();
}

}  // namespace bgi::detail
