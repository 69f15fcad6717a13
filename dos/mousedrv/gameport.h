// The PC gameport as MOUSEDRV's source of the Vorlan Striker's reading: its
// four axes and four buttons, read through the BIOS's joystick service (INT
// 15h AH=84h), which needs no timing loop and gives the same values at any
// CPU speed in DOSBox, each axis's calibration, and the hat of the joystick
// types that have one.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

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
// Stick 2's Y, which the fcs stick's hat moves.
inline constexpr std::size_t stick2_y_axis = 3;

// The joystick on the gameport, as DOSBox's [joystick] joysticktype names
// it: four_axis, two sticks and four buttons; fcs, a flight stick whose hat
// moves stick 2's Y through five positions; ch, a flight stick whose six
// buttons and hat come as codes in the four button lines.
enum class JoystickType : std::uint8_t { four_axis, fcs, ch };

// How MOUSEDRV /G reads the gameport.
struct GameportSettings {
    JoystickType type = JoystickType::four_axis;
    GameportCalibration calibration = default_calibration();
    platform::mousedrv::ControllerMapping mapping;  // gameport_setup.h's gameport_mapping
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
