// MOUSEDRV's command line: DOS-style options, any case.
//   /D:STRIKER, /D:GYROX, /D:NONE or /D:<code>  the simulated device (STRIKER)
//   /R:<file>   readings followed by function 0x5301, one a call
//   /S:<n>      the spinner sensitivity 0 to 400 (100)
//   /G[:<type>] the Striker's reading from the gameport, its joystick 4AXIS,
//               FCS or CH (over MOUSEDRV.INI's [Gameport] Type)
//   /C          calibrate the gameport into %CMOUSE%\MOUSEDRV.INI
//   /U          unload the resident MOUSEDRV
//   /?          help
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/driver_protocol.h"
#include "dos/mousedrv/gameport_setup.h"

namespace mousedrv {

struct Options {
    enum class Action { load, unload, help, calibrate };
    Action action = Action::load;
    std::uint16_t device_code = 0;
    std::uint16_t sensitivity = base::driver::default_sensitivity;
    bool sensitivity_given = false;  // /S, over MOUSEDRV.INI's 6DSensitivityYaw
    std::string readings_path;
    bool gameport = false;
    std::optional<JoystickType> joystick_type;  // /G:<type>
};

struct ParsedOptions {
    Options options;
    std::string error;  // set when the command line is refused
};

ParsedOptions parse_options(const std::vector<std::string>& args);

}  // namespace mousedrv
