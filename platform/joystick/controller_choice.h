// Which connected controller a command uses: `--controller N|NAME` of
// `mousedrv map`, `load --source joystick` and `watch`, or the first one.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/joystick/host_joystick.h"

namespace platform::joystick {

struct ControllerChoice {
    enum class Outcome { chosen, none_connected, refused };
    Outcome outcome = Outcome::none_connected;
    std::size_t position = 0;  // in the list given, when chosen
    std::string error;         // why, when refused
};

// `wanted` "" takes the first controller; digits the one with that index (as
// `mousedrv joysticks` lists it); anything else the one whose name contains
// it, ignoring case. A selector that no connected controller matches, or a
// name that several match (identical controllers among them), is refused,
// the error naming the controllers connected; with none connected at all
// the caller may wait for one.
ControllerChoice choose_controller(const std::vector<ControllerInfo>& connected,
                                   std::string_view wanted);

}  // namespace platform::joystick
