// Console keyboard and mouse of the graphics layer, fed by the window or by
// an input script (VSDOS_INPUT).
//
// Every key test and every mouse read is a poll: it takes the next script
// step (once the program has seen the input of the previous one), pumps the
// window, hands at most one mouse event to the driver's function-12 handler,
// and yields about a millisecond when nothing happened. In the headless
// mode the script is the only input; when it has run out the program is
// ended (platform::end_program) with a message on standard error and exit
// status `script_ended_status`; a bad script ends it with
// `script_error_status`.
#pragma once

#include <cstdint>

#include "base/driver_protocol.h"
#include "platform/machine/driver_host.h"

namespace platform::input {

constexpr int script_ended_status = 3;
constexpr int script_error_status = 4;

// A key waiting? Extended keys come as 0 (224 for the grey keys) followed by
// the scan code, as DOS gives them.
bool kbhit();
// One code; waits (polling) until there is one.
int getch();

// Mouse function 3: position in screen pixels and buttons (0x01 left,
// 0x02 right). Registered as the driver's mouse source.
mousedrv::MouseState mouse_state();

// Event bits of mouse function 12.
namespace mouse_event = base::driver::mouse_event;

}  // namespace platform::input
