// SIGTERM, SIGINT and SIGHUP as a request to stop, checked by a loop that
// then ends as it normally does.
#pragma once

namespace platform::joystick {

void catch_termination_signals();
bool termination_requested();
// Becomes readable when a stop is requested, so that a loop blocked in
// poll() wakes for it; -1 before catch_termination_signals.
int termination_wake_fd();

}  // namespace platform::joystick
