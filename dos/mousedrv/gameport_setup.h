// What MOUSEDRV /G sets up when it loads, and leaves behind once resident:
// the joystick types' names and the gameport's mapping.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "dos/mousedrv/gameport.h"
#include "platform/machine/controller_mapping.h"
#include "platform/machine/controller_mapping_keys.h"

namespace mousedrv {

// The joystick types by the names the [Gameport] section and /G: give them.
struct JoystickTypeName {
    const char* name = "";
    JoystickType type = JoystickType::four_axis;
};
inline constexpr JoystickTypeName joystick_type_names[] = {
    {"4axis", JoystickType::four_axis}, {"fcs", JoystickType::fcs}, {"ch", JoystickType::ch}};
// The type a name gives, in any case, and a type's name.
std::optional<JoystickType> joystick_type_named(std::string_view name);
const char* joystick_type_name(JoystickType type);

// A mapping key of the [Gameport] section and its value, in the file's order.
struct MappingLine {
    platform::mousedrv::MappingKey key;
    std::int16_t value = 0;
};

// The mapping of the gameport's inputs to the Striker's reading, as the
// host's gamepad source maps a gamepad: stick 1 the stick (X roll, Y pitch),
// stick 2 X the spinner (yaw), stick 2 Y the throttle (up raises it) where
// it is no hat, buttons 0 to 3 Trigger, Top, Thumb and Middle, the type's
// hat the Striker's hat; `keys` over them, as the host's [HostJoystick]
// keys over its defaults (axes 0 to 3 X1, Y1, X2, Y2; buttons 0 to 5; hat
// 0). A word without a DeadZone key takes the calibration's dead zone of
// the axis it reads.
platform::mousedrv::ControllerMapping gameport_mapping(JoystickType type,
                                                       const GameportCalibration& calibration,
                                                       std::span<const MappingLine> keys);

}  // namespace mousedrv
