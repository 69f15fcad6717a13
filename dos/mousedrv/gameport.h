// The PC gameport as MOUSEDRV's source of the Vorlan Striker's reading: its
// four axes and four buttons, read through the BIOS's joystick service (INT
// 15h AH=84h), which needs no timing loop and gives the same values at any
// CPU speed in DOSBox, and each axis's calibration.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "base/driver_protocol.h"

namespace mousedrv {

// The gameport's axes: stick 1 X and Y, stick 2 X and Y.
inline constexpr std::size_t gameport_axes = 4;
inline constexpr std::size_t gameport_buttons = 4;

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

// What the gameport gives at one moment.
struct GameportSample {
    std::array<std::uint16_t, gameport_axes> axes{};
    std::uint8_t pressed = 0;  // bit n: button n is down
};

// The gameport now; nullopt when the BIOS has no joystick service (it sets
// the carry flag: no gameport).
std::optional<GameportSample> read_gameport();

// The Striker's reading for a sample, as the host's gamepad source maps a
// gamepad: stick 1 the stick (Y pitch, X roll), stick 2 X the spinner (yaw),
// stick 2 Y the throttle (up raises it), buttons 0 to 3 Trigger, Top, Thumb
// and Middle. Full deflection gives the host's full readings.
base::driver::Reading gameport_reading(const GameportSample& sample,
                                       const GameportCalibration& calibration);

}  // namespace mousedrv
