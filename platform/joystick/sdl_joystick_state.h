// What this folder's SDL sources share about an open joystick.
#pragma once

#include <SDL.h>

#include "platform/joystick/joystick_mapping.h"

namespace platform::joystick {

// The raw axes, buttons and hats of an open joystick, as SDL last updated them.
RawState raw_inputs(SDL_Joystick* joystick);

}  // namespace platform::joystick
