// `mousedrv map`: the guided mapping of a host controller in the terminal,
// written as that controller's profile into mousedrv.ini.
#pragma once

#include <string>
#include <vector>

namespace platform::joystick {

// `args` is the whole command line ("mousedrv", "map", options...); gives the
// exit status. A bad command line is reported with `usage_text`.
int map_controller(const std::vector<std::string>& args, const char* usage_text);

}  // namespace platform::joystick
