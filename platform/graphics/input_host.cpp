// Keyboard, mouse and input scripts.
#include "platform/graphics/input.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/graphics/display.h"
#include "platform/graphics/input_script.h"
#include "platform/graphics/input_session.h"
#include "platform/graphics/input_state.h"
#include "platform/graphics/input_wiring.h"
#include "platform/graphics/warning.h"
#include "platform/program_end.h"
#include "platform/unique_fd.h"

namespace platform::input {
namespace {

using Step = ScriptStep;

using detail::end_for_lack_of_input;
using detail::polls_before_ending;

// The shared state, and the window's and the device's.
struct State : detail::InputState {
    std::deque<bgi::detail::HostEvent> window_mouse;
    // The device readings counted at the last wait, and how many more waits
    // stay short since the count last grew.
    std::uint64_t readings_at_wait = 0;
    int short_waits_left = 0;
    // Window polls that found nothing since the program last took a key or
    // a mouse change: only a program that has gone round its loop since is
    // idle, one that has just taken input may still be acting on it.
    int empty_polls = 0;
};

// How long a window poll that finds nothing waits for the window's events:
// as long as it takes when a caught signal wakes the wait, else at most
// idle_wait_ms, after which a caught signal is acted on. A screen that reads
// the device, which sends no events, is let round again at about the rate a
// controller source updates the reading.
constexpr int idle_wait_ms = 100;
constexpr int device_wait_ms = 4;
// Waits kept short after a pass that read the device: a screen that reads it
// in every pass is followed however its polls and reads interleave.
constexpr int short_waits_after_reading = 4;
// Empty window polls after the program took input before a poll may wait:
// enough for any screen's pass to act on what it took (a pass makes a few).
constexpr int empty_polls_before_waiting = 8;

State state;
wiring::DriverLink link = wiring::default_driver_link();

// The termination signals a program that leaves with Esc catches; the first
// one is noted and acted on at the next poll.
constexpr int leaving_signals[] = {SIGINT, SIGTERM, SIGHUP};
volatile std::sig_atomic_t caught_signal = 0;
struct sigaction signal_defaults[std::size(leaving_signals)];
bool signals_caught = false;

// The open window's signal wake (Display::signal_wake_fd), -1 for none: a
// caught signal ends the window's wait at once.
volatile std::sig_atomic_t signal_wake_fd = -1;

void note_signal(int number) {
    if (caught_signal == 0)
        caught_signal = number;
    const int wake_fd = signal_wake_fd;
    if (wake_fd >= 0) {
        const int saved_errno = errno;
        [[maybe_unused]] const ssize_t written = ::write(wake_fd, "", 1);
        errno = saved_errno;
    }
}

std::string signal_name(int number) {
    switch (number) {
        case SIGINT:
            return "SIGINT";
        case SIGTERM:
            return "SIGTERM";
        case SIGHUP:
            return "SIGHUP";
        default:
            return "signal " + std::to_string(number);
    }
}

void catch_signals() {
    if (signals_caught)
        return;
    struct sigaction action {};
    action.sa_handler = note_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < std::size(leaving_signals); ++i)
        sigaction(leaving_signals[i], &action, &signal_defaults[i]);
    signals_caught = true;
}

void restore_signals() {
    if (!signals_caught)
        return;
    for (std::size_t i = 0; i < std::size(leaving_signals); ++i)
        sigaction(leaving_signals[i], &signal_defaults[i], nullptr);
    signals_caught = false;
    caught_signal = 0;
}

// The whole of a regular file, read without the streams' locale set-up:
// nothing for anything else (a FIFO or a device would never end) or a
// failed read.
std::optional<std::string> read_regular_file(const char* name) {
    // O_NONBLOCK: opening a FIFO with no writer would wait.
    const UniqueFd fd(::open(name, O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    struct stat status {};
    if (!fd || ::fstat(fd.get(), &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    std::string text;
    char block[4096];
    for (;;) {
        const ssize_t got = ::read(fd.get(), block, sizeof block);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return std::nullopt;
        if (got == 0)
            return text;
        text.append(block, static_cast<std::size_t>(got));
    }
}

void load_script() {
    state.loaded = true;
    const char* name = std::getenv("VSDOS_INPUT");
    if (name == nullptr || *name == '\0')
        return;
    state.take_script(name, read_regular_file(name));
}

bool script_running() {
    return state.next_step < state.steps.size() || state.wait_left > 0;
}
// A mouse change handed to the driver's function-12 handler too.
void deliver_mouse_change(std::uint16_t events) {
    if (link.deliver_mouse_event != nullptr)
        link.deliver_mouse_event(events, state.buttons, state.x, state.y);
}

void move_mouse(int x, int y) {
    deliver_mouse_change(state.move_mouse(x, y));
}

void set_button(int button, bool pressed) {
    deliver_mouse_change(state.set_button(button, pressed));
}

void take(const Step& step) {
    switch (step.kind) {
        case Step::Kind::keys:
            state.keys.insert(state.keys.end(), step.codes.begin(), step.codes.end());
            break;
        case Step::Kind::mouse_move:
            move_mouse(step.x, step.y);
            break;
        case Step::Kind::button:
            set_button(step.button, step.pressed);
            break;
        case Step::Kind::wait:
            state.wait_left = step.count;
            break;
        case Step::Kind::shot:
            bgi::detail::write_screenshot_or_warn(step.path.c_str());
            break;
        case Step::Kind::window_shot:
            bgi::detail::write_screenshot_or_warn(
                step.path.c_str(),
                state.display != nullptr ? state.display->read_shown() : bgi::detail::RgbImage{});
            break;
        case Step::Kind::whole_window_shot:
            bgi::detail::write_screenshot_or_warn(
                step.path.c_str(),
                state.display != nullptr ? state.display->read_window() : bgi::detail::RgbImage{});
            break;
        case Step::Kind::device:
            for (const auto& [field, value] : step.fields)
                if (link.set_reading_field == nullptr || !link.set_reading_field(field, value))
                    bgi::detail::warn("the device field %s was not set\n", field.c_str());
            break;
    }
}

// The window's mouse events waiting are dropped too.
void begin_leaving(LeaveCause cause, const std::string& why) {
    state.window_mouse.clear();
    state.begin_leaving(cause, why);
}

void leave_for_a_signal() {
    begin_leaving(LeaveCause::signal, signal_name(caught_signal) + " received");
}

// A poll while the program goes out through its screens: the window is
// still pumped and shown, nothing more is taken from it or the script.
void poll_while_leaving(bgi::detail::Display* display, bool window) {
    if (++state.polls_leaving > leaving_poll_limit) {
        const int status =
            state.leaving == LeaveCause::signal ? 128 + caught_signal : script_ended_status;
        bgi::detail::warn("the program did not leave with Esc; ending it (exit status %d)\n",
                          status);
        end_program(status);
    }
    if (window) {
        std::vector<bgi::detail::HostEvent> ignored;
        display->pump(ignored);
        display->present(false);
    }
}

// One window mouse event, with a run of movements folded into the last one.
void take_window_mouse() {
    bgi::detail::HostEvent event = state.window_mouse.front();
    state.window_mouse.pop_front();
    while (event.kind == bgi::detail::HostEvent::Kind::mouse_moved && !state.window_mouse.empty() &&
           state.window_mouse.front().kind == event.kind) {
        event = state.window_mouse.front();
        state.window_mouse.pop_front();
    }
    if (event.kind == bgi::detail::HostEvent::Kind::mouse_moved) {
        move_mouse(event.x, event.y);
    } else {
        state.x = static_cast<std::int16_t>(event.x), state.y = static_cast<std::int16_t>(event.y);
        set_button(event.button, event.pressed);
    }
}

enum class WindowEvents { taken, closed };

// The window's events: keys and mouse events once the script is done (the
// person takes over after it), a close at any time.
WindowEvents take_window_events(std::vector<bgi::detail::HostEvent>& events, bool& activity) {
    for (auto& event : events) {
        if (event.kind == bgi::detail::HostEvent::Kind::quit) {
            if (!state.esc_leaves)
                end_for_lack_of_input("the window was closed");
            begin_leaving(LeaveCause::window_closed, "the window was closed");
            return WindowEvents::closed;
        }
        if (script_running())
            continue;
        activity = true;
        if (event.kind == bgi::detail::HostEvent::Kind::key)
            state.keys.insert(state.keys.end(), event.codes.begin(), event.codes.end());
        else
            state.window_mouse.push_back(std::move(event));
    }
    return WindowEvents::taken;
}

bool nothing_pending() {
    return state.input_consumed() && state.window_mouse.empty();
}

// Whether the program read the device since one of the last few waits.
bool following_device() {
    if (link.device_readings_served == nullptr)
        return false;
    const std::uint64_t readings = link.device_readings_served();
    if (readings != state.readings_at_wait) {
        state.readings_at_wait = readings;
        state.short_waits_left = short_waits_after_reading;
    }
    if (state.short_waits_left == 0)
        return false;
    --state.short_waits_left;
    return true;
}

// A poll in a window that found nothing to do: rather than go round again
// at once, the program sleeps until the window has an event for it (or the
// device may have moved, or a caught signal is due to be looked at). What
// came in is taken as a poll takes it.
void wait_for_window(bgi::detail::Display& display) {
    std::vector<bgi::detail::HostEvent> events;
    const int idle_ms =
        display.signal_wake_fd() >= 0 ? bgi::detail::Display::wait_without_end : idle_wait_ms;
    display.wait_and_pump(events, following_device() ? device_wait_ms : idle_ms);
    bool activity = false;
    take_window_events(events, activity);
    display.present(false);
}

enum class PollKind { keyboard, mouse };

void poll(PollKind kind) {
    if (!state.loaded)
        load_script();
    state.count_poll(kind == PollKind::keyboard);
    bgi::detail::Display* display = state.display;
    const bool window = display != nullptr && display->is_window();
    if (state.esc_leaves && state.leaving == LeaveCause::none && caught_signal != 0)
        leave_for_a_signal();
    if (state.leaving != LeaveCause::none) {
        poll_while_leaving(display, window);
        return;
    }
    bool activity = false;
    if (window) {
        std::vector<bgi::detail::HostEvent> events;
        display->pump(events);
        if (take_window_events(events, activity) == WindowEvents::closed) {
            display->present(false);
            return;
        }
    }
    if (state.wait_left > 0) {
        --state.wait_left;
    } else if (state.next_step < state.steps.size()) {
        if (state.input_consumed()) {
            take(state.steps[state.next_step++]);
            activity = true;
        }
    } else if (!state.window_mouse.empty() && !state.mouse_unseen) {
        take_window_mouse();
        activity = true;
    } else if (!window && state.input_consumed() &&
               ++state.polls_after_script >= polls_before_ending) {
        const std::string why = state.script_name.empty()
                                    ? "no input: VSDOS_INPUT is not set and there is no window"
                                    : "the input script " + state.script_name + " has run out";
        if (!state.esc_leaves || state.script_end != ScriptEnd::leaves)
            end_for_lack_of_input(why);
        begin_leaving(LeaveCause::script_ended, why);
        return;
    }
    if (window) {
        display->present(false);
        if (activity)
            return;
        if (script_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));  // a script's pace
        else if (nothing_pending() && ++state.empty_polls > empty_polls_before_waiting)
            wait_for_window(*display);
    }
}

}  // namespace

bool kbhit() {
    poll(PollKind::keyboard);
    return state.key_waiting();
}

int getch() {
    const int code = state.read_key([] { poll(PollKind::keyboard); });
    if (state.leaving == LeaveCause::none)
        state.empty_polls = 0;  // a key taken
    return code;
}

mousedrv::MouseState mouse_state() {
    poll(PollKind::mouse);
    if (state.mouse_unseen)
        state.empty_polls = 0;
    state.mouse_unseen = false;
    return {state.buttons, state.x, state.y};
}

void leave_with_esc(ScriptEnd script_end) {
    state.esc_leaves = true;
    state.script_end = script_end;
    catch_signals();
}

LeaveCause leave_cause() {
    return state.leaving;
}

int leaving_status(int status) {
    if (state.esc_leaves && state.leaving == LeaveCause::none && caught_signal != 0)
        leave_for_a_signal();
    if (status != 0)
        return status;
    switch (state.leaving) {
        case LeaveCause::signal:
            return 128 + caught_signal;
        case LeaveCause::script_ended:
            return script_ended_status;
        case LeaveCause::none:
        case LeaveCause::window_closed:
            break;
    }
    return 0;
}

namespace wiring {

void set_driver_link(const DriverLink& new_link) {
    link = new_link;
    if (state.display != nullptr && link.set_mouse_source != nullptr)
        link.set_mouse_source(&mouse_state);
}

void reset() {
    restore_signals();
    bgi::detail::Display* display = state.display;
    state = State{};
    state.display = display;  // the session, not the input state, owns it
}

}  // namespace wiring

namespace session {

void display_opened(bgi::detail::Display& display) {
    state.display = &display;
    signal_wake_fd = display.signal_wake_fd();
    if (link.set_mouse_source != nullptr)
        link.set_mouse_source(&mouse_state);
}

void display_closed() {
    signal_wake_fd = -1;  // before the display and its descriptor go
    state.display = nullptr;
}

}  // namespace session

}  // namespace platform::input
