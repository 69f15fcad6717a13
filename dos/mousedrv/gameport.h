// The PC gameport as MOUSEDRV's source of the Vorlan Striker's reading: its
// four axes and four buttons, read through the BIOS's joystick service (INT
// 15h AH=84h), which needs no timing loop and gives the same values at any
// CPU speed in DOSBox, each axis's calibration, and the hat of the joystick
// types that have one.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "base/driver_protocol.h"
#include "platform/machine/controller_mapping.h"

namespace mousedrv {

// The gameport's axes: stick 1 X and Y, stick 2 X and Y.
inline constexpr std::size_t gameport_axes = 4;

// One axis's calibration, in the values the BIOS gives: its lowest, its
// centre and its highest, and the dead zone around the centre, in percent
// of the half travel. The defaults fit DOSBox, whose BIOS gives position x
// 127 + 128 (1 to 254, centre 128).
struct AxisCalibration {
    std::uint16_t minimum = 1;
    std::uint16_t centre = 128;
    std::uint16_t maximum = 254;
    std::uint16_t dead_zone_percent = 5;
};
inline constexpr std::uint16_t max_dead_zone_percent = 90;

using GameportCalibration = std::array<AxisCalibration, gameport_axes>;
GameportCalibration default_calibration();

// The joystick on the gameport, as DOSBox's [joystick] joysticktype names
// it: four_axis, two sticks and four buttons; fcs, a flight stick whose hat
// moves stick 2's Y through five positions; ch, a flight stick whose six
// buttons and hat come as codes in the four button lines.
enum class JoystickType : std::uint8_t { four_axis, fcs, ch };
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

// How MOUSEDRV /G reads the gameport.
struct GameportSettings {
    JoystickType type = JoystickType::four_axis;
    GameportCalibration calibration = default_calibration();
    platform::mousedrv::ControllerMapping mapping;  // gameport_mapping's
};

// What the gameport gives at one moment.
struct GameportSample {
    std::array<std::uint16_t, gameport_axes> axes{};
    std::uint8_t pressed = 0;  // bit n: button line n is held
};

// The gameport now; nullopt when the BIOS has no joystick service (it sets
// the carry flag: no gameport).
std::optional<GameportSample> read_gameport();

// The buttons held and the hat a sample gives for the joystick type: bit n
// button n (0 to 5), the hat as SDL's hat bits (1 up, 2 right, 4 down, 8
// left), as a host controller gives them.
struct GameportControls {
    std::uint8_t buttons = 0;
    std::uint8_t hat = 0;
};
GameportControls gameport_controls(const GameportSample& sample, const GameportSettings& settings);

// The Striker's reading for a sample through the settings' mapping, each
// axis calibrated. Full deflection gives the host's full readings.
base::driver::Reading gameport_reading(const GameportSample& sample,
                                       const GameportSettings& settings);

}  // namespace mousedrv
