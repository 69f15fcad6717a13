// `mousedrv watch`: the driver's reading as function 0x5301 gives it to a
// game, and a host controller's raw axes, buttons and hats, live: redrawn
// in place on a terminal, one line per change otherwise.
#pragma once

#include <string>
#include <vector>

namespace platform::joystick {

// `args` is the whole command line ("mousedrv", "watch", options...); gives
// the exit status. A bad command line is reported with `usage_text`.
int watch_device(const std::vector<std::string>& args, const char* usage_text);

}  // namespace platform::joystick
