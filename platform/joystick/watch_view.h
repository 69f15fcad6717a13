// What one look of `mousedrv watch` found, and its two texts: the line a
// change writes when standard output is not a terminal, and the view with
// bars that a terminal shows redrawn in place. Pure, so that the window and
// both texts show the same look.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "base/driver_protocol.h"
#include "platform/joystick/joystick_mapping.h"

namespace platform::joystick {

struct WatchView {
    enum class Driver { not_loaded, cannot_call, read };
    Driver driver = Driver::not_loaded;
    base::driver::Reading reading;  // as function 0x5301 gave it, when read
    std::uint16_t device_code = base::driver::code_striker;

    enum class Controller { not_watched, absent, connected };
    Controller controller = Controller::not_watched;
    // "controller: ..." while absent: none connected (matching the
    // selector), or why none can be looked for.
    std::string absence;
    bool waiting = false;  // absent until one is plugged in
    // While connected: its name, layout and what it reports.
    std::string name;
    Layout layout = Layout::flight_stick;
    RawState raw;
};

// "reading: x=0 ... buttons=0x0000", or why there is none.
std::string reading_text(const WatchView& view);
// "controller: \"NAME\" (LAYOUT)" while connected, the absence while absent,
// "" while no controller is watched.
std::string controller_text(const WatchView& view);
// SDL's hat bits as words: "up+left", "centred".
std::string hat_text(std::uint8_t sdl_bits);

// The look as one line, its parts joined by "; ".
std::string watch_line(const WatchView& view);

// The look as a terminal shows it, `width` columns at most a line: the
// reading and a bar for each of its words, the Striker's buttons and hat,
// then the controller with a bar for each raw axis, its buttons and hats.
std::vector<std::string> watch_screen(const WatchView& view, std::size_t width);

}  // namespace platform::joystick
