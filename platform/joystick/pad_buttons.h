// The gamepad's own buttons as function 0x53D0 gives them, beside the
// reading the mapping makes: a game controller's named inputs, or a raw
// gamepad's numbers as an Xbox-style pad gives them on Linux. Pure, like
// the mapping.
#pragma once

#include "base/driver_protocol.h"
#include "platform/joystick/joystick_mapping.h"

namespace platform::joystick {

// The state's buttons, D-pad and left stick for the layout it was read
// with; none for a flight stick and while no controller is connected (an
// empty state).
base::driver::PadState pad_state(const RawState& state, Layout layout);

}  // namespace platform::joystick
