// SIGTERM, SIGINT and SIGHUP as a request to stop, checked by a loop that
// then ends as it normally does.
#pragma once

namespace platform::joystick {

void catch_termination_signals();
bool termination_requested();

}  // namespace platform::joystick
