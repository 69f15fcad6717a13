// MOUSEDRV /C, the gameport's calibration in text mode, and the
// calibration MOUSEDRV /G loads with.
#pragma once

#include <optional>

#include "dos/mousedrv/gameport.h"

namespace mousedrv {

// The [Gameport] section's joystick type (`type` over it when given),
// calibration and mapping, its warnings printed, one line each.
GameportSettings load_gameport_settings(std::optional<JoystickType> type);

// Walks the player through it: the sticks to their corners, let go, a
// button pressed; then writes the section into %CMOUSE%\MOUSEDRV.INI with
// the file's other lines kept. The program's status: 0 written, 1 Esc or
// the file not written, 2 no gameport or no CMOUSE.
int calibrate();

}  // namespace mousedrv
