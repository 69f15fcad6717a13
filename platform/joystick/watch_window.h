// `mousedrv watch --window`: the look drawn on the suite's 640x480 screen
// (watch_window_layout.h), in a window or headless as VSDOS_VIDEO asks,
// with the keyboard and input scripts of the graphics layer.
#pragma once

#include "platform/joystick/watch_view.h"

namespace platform::joystick {

// The graphics session while it lives: opened (and the static parts drawn)
// when made, closed when it goes, which writes the VSDOS_SCREENSHOT file.
// A closed window, SIGINT, SIGTERM or SIGHUP count as Esc.
class WatchWindow {
  public:
    WatchWindow();
    ~WatchWindow();
    WatchWindow(const WatchWindow&) = delete;
    WatchWindow& operator=(const WatchWindow&) = delete;

    // Draws the parts of `view` that differ from the last one shown.
    void show(const WatchView& view);
    // Takes the keys waiting (and the input script's next step); true once
    // Esc is among them.
    bool esc_pressed();

  private:
    WatchView shown_;
    bool drawn_ = false;
};

}  // namespace platform::joystick
