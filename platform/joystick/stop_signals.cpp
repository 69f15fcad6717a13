#include "platform/joystick/stop_signals.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <initializer_list>

namespace platform::joystick {
namespace {

volatile sig_atomic_t stop_requested = 0;
// A pipe the handler writes to: its reading end wakes a poll() that would
// otherwise miss a signal arriving just before it.
int wake_pipe[2] = {-1, -1};

void request_stop(int) {
    const int saved_errno = errno;
    stop_requested = 1;
    if (wake_pipe[1] >= 0) {
        const char byte = 's';
        [[maybe_unused]] const auto written = write(wake_pipe[1], &byte, 1);
    }
    errno = saved_errno;
}

}  // namespace

void catch_termination_signals() {
    if (wake_pipe[0] < 0 && pipe2(wake_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        wake_pipe[0] = wake_pipe[1] = -1;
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

int termination_wake_fd() {
    return wake_pipe[0];
}

}  // namespace platform::joystick
