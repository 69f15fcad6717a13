// Inside the graphics layer: the framebuffer, and the display backends that
// show it and bring in the window's keys and mouse. The graphics session
// (session.cpp) owns the open display.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/bgi.h"
#include "platform/graphics/changed_area.h"

namespace bgi::detail {

struct Framebuffer {
    std::uint8_t pixels[screen_height][screen_width] = {};
    bool dirty = true;    // changed since the display last showed it
    ChangedArea changed;  // where, for a display that copies only that
};
Framebuffer& framebuffer();

// 0xRRGGBB of colour index `index` as shown now (index 0 follows setbkcolor).
std::uint32_t shown_rgb(int index);
// The colour index 0 shows (setbkcolor's).
int background_colour();

struct HostEvent {
    enum class Kind { key, mouse_moved, mouse_button, quit };
    Kind kind = Kind::key;
    std::vector<std::uint8_t> codes;  // key: the DOS codes, 1 or 2
    int x = 0, y = 0;                 // mouse: screen pixels
    int button = 0;                   // 0 left, 1 right
    bool pressed = false;
};

// Pixels as 0xRRGGBB, row by row.
struct RgbImage {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;
    bool empty() const { return pixels.empty(); }
};

class Display {
  public:
    virtual ~Display() = default;
    virtual bool is_window() const = 0;
    // Shows the framebuffer if it changed and enough time has passed (or
    // always when `force`).
    virtual void present(bool force) = 0;
    virtual void pump(std::vector<HostEvent>& events) = 0;
    // Waits until the window has an event or `timeout_ms` have passed
    // (wait_without_end: no time limit; less when a changed framebuffer is
    // due to be shown), then pumps as pump() does, whatever time has passed
    // since the last pump. The default, for a display that has nothing to
    // wait on, only pumps.
    static constexpr int wait_without_end = -1;
    virtual void wait_and_pump(std::vector<HostEvent>& events, int timeout_ms) {
        static_cast<void>(timeout_ms);
        pump(events);
    }
    // A descriptor that a signal handler may write a byte into to end a
    // wait_and_pump at once; -1 when the display has none (a wait then
    // needs a time limit for a caught signal to be looked at).
    virtual int signal_wake_fd() const { return -1; }
    // What the window shows of the screen, 640x480, each screen pixel read
    // at the middle of the window pixels it covers; empty when there is no
    // window.
    virtual RgbImage read_shown() = 0;
    // The whole window at its size, black bars included; empty when there
    // is no window.
    virtual RgbImage read_window() = 0;
};

std::unique_ptr<Display> make_headless_display();
// nullptr when no window can be opened, with `failure` saying why; a window
// only SDL's offscreen or dummy driver would give counts as none.
std::unique_ptr<Display> make_window_display(std::string& failure);
// The window module (window_sdl.cpp in libvsuite-window.so) exports only
// this: make_window_display's window, owned by the caller.
extern "C" Display* vsuite_open_window(std::string& failure);
// make_window_display through the window module, loaded when a window is
// asked for so that a run without one loads no SDL; a module or library
// that is missing is a failure that names it.
std::unique_ptr<Display> load_window_display(std::string& failure);
// The display VSDOS_VIDEO asks for: a window (the default when DISPLAY or
// WAYLAND_DISPLAY is set), or headless. VSDOS_VIDEO=sdl without either
// variable, and a value that is neither sdl nor headless, fall back to
// headless with a message. When a window is asked for on a display named
// but cannot be opened, says so and ends the program (no_window_status).
std::unique_ptr<Display> choose_display();

// Writes a screenshot to `path`: `shown` (what the window shows) or, when it
// is empty, the framebuffer with its palette.
// Only a regular file is written (a missing one is created); when the file
// cannot be written, says so on standard error and gives false.
bool write_screenshot_or_warn(const char* path, const RgbImage& shown = {});

}  // namespace bgi::detail
