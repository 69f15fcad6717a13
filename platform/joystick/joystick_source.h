// The host controller as the driver's device: the resident source process
// that `mousedrv load --source joystick[:INDEX|NAME]` starts, and the
// `mousedrv joysticks` listing.
#pragma once

#include <string>

#include "platform/joystick/joystick_mapping.h"

namespace platform::joystick {

// The source's period where it cannot wait on the controller (one with no
// device file, or VSDOS_JOYSTICK_WAIT=poll): 250 readings a second.
constexpr int source_period_ms = 4;

// Prints the controllers SDL finds, one a line; exit status.
int list_controllers();
// What to check when SDL finds no controller, from the device nodes in
// `input_dir` (/dev/input) and this user's access to them; one sentence.
std::string why_no_controllers(const std::string& input_dir);
// "joystick", "gamepad" or "game controller", as the listing says it.
const char* layout_name(Layout layout);

// Follows the controller that `source` names ("joystick", "joystick:INDEX",
// "joystick:NAME", or the test stick "virtual-test:SCRIPT") and writes its
// reading into the driver until the driver no longer wants it or a
// termination signal arrives. Reports "ok TEXT" or "error TEXT" on ready_fd.
// `controller` (--controller N|NAME) chooses among the controllers connected
// (choose_controller), an error when it matches none or several of them;
// with none connected the source waits for one it matches.
int serve_source(const std::string& source, int ready_fd, const std::string& controller = "");

}  // namespace platform::joystick
