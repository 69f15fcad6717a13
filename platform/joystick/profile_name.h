// The name of a controller's profile in mousedrv.ini: the section of the
// [HostJoystick] keys that belongs to that one controller.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace platform::joystick {

// The header of a controller's profile: "[HostJoystick:<guid>]" for the
// first connected controller with that GUID, "[HostJoystick:<guid>/N]" for
// the Nth (N = 2, 3, ... in SDL's device order), so that identical
// controllers keep profiles of their own. `guid` is as ControllerInfo::guid
// and `mousedrv joysticks` give it: 32 lower-case hexadecimal digits.
std::string profile_section_name(std::string_view guid, int instance);

// Which of the controllers with its GUID the one at `position` of `guids`
// (the connected controllers' GUIDs in SDL's device order) is: 1 for the
// first, 2 for the second, ...
int profile_instance(const std::vector<std::string>& guids, std::size_t position);

}  // namespace platform::joystick
