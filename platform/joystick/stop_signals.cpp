#include "platform/joystick/stop_signals.h"

#include <signal.h>

#include <initializer_list>

namespace platform::joystick {
namespace {

volatile sig_atomic_t stop_requested = 0;

void request_stop(int) {
    stop_requested = 1;
}

}  // namespace

void catch_termination_signals() {
    struct sigaction action {};
    action.sa_handler = request_stop;
    sigemptyset(&action.sa_mask);
    sigset_t unblock;
    sigemptyset(&unblock);
    for (int signal_number : {SIGTERM, SIGINT, SIGHUP}) {
        sigaction(signal_number, &action, nullptr);
        sigaddset(&unblock, signal_number);
    }
    sigprocmask(SIG_UNBLOCK, &unblock, nullptr);
}

bool termination_requested() {
    return stop_requested != 0;
}

}  // namespace platform::joystick
