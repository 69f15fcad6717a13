// Console keyboard and mouse of the graphics layer, fed by the window or by
// an input script (VSDOS_INPUT).
//
// Every key test and every mouse read is a poll: it takes the next script
// step (once the program has seen the input of the previous one), pumps the
// window, hands at most one mouse event to the driver's function-12 handler,
// and yields about a millisecond when nothing happened. In the headless
// mode the script is the only input; when it has run out the program is
// ended (platform::end_program) with a message on standard error and exit
// status `script_ended_status`, as it is when its window is closed (unless
// it leaves with Esc, see leave_with_esc); a bad script ends it with
// `script_error_status`.
#pragma once

#include <cstdint>

#include "base/driver_protocol.h"

namespace platform::input {

constexpr int script_ended_status = 3;
constexpr int script_error_status = 4;

// A key waiting? Extended keys come as 0 (224 for the grey keys) followed by
// the scan code, as DOS gives them.
bool kbhit();
// One code; waits (polling) until there is one.
int getch();

// Leaving the way the player leaves. A program whose every screen is left
// with Esc, undoing what was not confirmed there, calls leave_with_esc once
// before its screens run. From then on a closed window, SIGINT, SIGTERM or
// SIGHUP (and with ScriptEnd::leaves also a script that has run out, or no
// input at all, headless) no longer ends it at once: one line on standard
// error says why, the script and the window give nothing more, every key
// test finds Esc and every key read gives it, and the program goes out
// through its own screens. A program still polling `leaving_poll_limit`
// polls later is ended as before (end_program).
enum class ScriptEnd { ends_program, leaves };
void leave_with_esc(ScriptEnd script_end);

enum class LeaveCause { none, window_closed, signal, script_ended };
LeaveCause leave_cause();

constexpr int leaving_poll_limit = 1000;

// The exit status of a program that has gone out its own way with `status`:
// that status, except that a 0 becomes 128 + the signal after a termination
// signal and script_ended_status after a script that ran out. A signal that
// came after the last poll is said here.
int leaving_status(int status);

// Event bits of mouse function 12.
namespace mouse_event = base::driver::mouse_event;

}  // namespace platform::input
