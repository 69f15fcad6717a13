// Opening and closing graphics: the choice of backend, the headless display
// and the screenshot at closegraph.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/graphics/display.h"
#include "platform/graphics/input_internal.h"

namespace bgi {
namespace detail {
void reset_drawing_state();

namespace {

std::unique_ptr<Display> open_display;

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
    return (x11 != nullptr && *x11 != '\0') || (wayland != nullptr && *wayland != '\0');
}

std::unique_ptr<Display> choose_display() {
    const char* video = std::getenv("VSDOS_VIDEO");
    const std::string choice = video != nullptr ? video : "";
    if (choice == "headless")
        return make_headless_display();
    if (choice == "sdl" && !display_available()) {
        std::fprintf(stderr,
                     "vsdos: VSDOS_VIDEO=sdl, but neither DISPLAY nor WAYLAND_DISPLAY is set; "
                     "drawing headless\n");
    } else if (choice == "sdl" || (choice.empty() && display_available())) {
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

}  // namespace

std::unique_ptr<Display> make_headless_display() {
    return std::make_unique<HeadlessDisplay>();
}

Display* display() {
    return open_display.get();
}

void write_requested_screenshot() {
    const char* path = std::getenv("VSDOS_SCREENSHOT");
    if (path == nullptr || *path == '\0')
        return;
    if (!write_screenshot(path))
        std::fprintf(stderr, "vsdos: cannot write the screenshot %s\n", path);
}

}  // namespace detail

void initgraph(int* driver, int* mode, const char*) {
    if (driver != nullptr && *driver == DETECT)
        detectgraph(driver, mode);
    detail::reset_drawing_state();
    if (!detail::open_display)
        detail::open_display = detail::choose_display();
    detail::open_display->present(true);
    input::detail::graphics_opened();
}

void closegraph() {
    if (!detail::open_display)
        return;
    detail::write_requested_screenshot();
    detail::open_display.reset();
}

}  // namespace bgi
