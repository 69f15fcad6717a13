// Keyboard, mouse and input scripts.
#include "platform/graphics/input.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/graphics/display.h"
#include "platform/graphics/input_script.h"
#include "platform/graphics/input_session.h"
#include "platform/graphics/input_wiring.h"
#include "platform/program_end.h"

namespace platform::input {
namespace {

using Step = ScriptStep;

// One instance serves the whole layer: poll() changes it and kbhit(), getch() and mouse_state()
// read the result. wiring::reset() replaces all of it but the display pointer.
struct State {
    bool loaded = false;
    std::string script_name;  // empty: no script
    std::vector<Step> steps;
    bgi::detail::Display* display = nullptr;  // while graphics are open
    // Steps below this index have been taken; poll() advances it by one at a time.
    std::size_t next_step = 0;
    // Polls still to let pass before the next step; each poll takes one off and does nothing else
    // with the script.
    long wait_left = 0;
    std::deque<std::uint8_t> keys;
    std::int16_t x = 0, y = 0;
    std::uint16_t buttons = 0;
    // A mouse change waits until the program has read the mouse or gone
    // once more through its loop, so that no press is lost between polls.
    bool mouse_unseen = false;
    std::uint64_t polls = 0;
    // The value of polls when the mouse last changed, so that a later keyboard poll can be told
    // from the one that made the change.
    std::uint64_t mouse_change_poll = 0;
    std::deque<bgi::detail::HostEvent> window_mouse;
    int polls_after_script = 0;
};

// Polls that find nothing once the script is done before the program counts
// as waiting for more: it may still finish the pass that read the last input
// and end on its own.
constexpr int polls_before_ending = 64;

State state;
// Any of its functions may be null, so each is tested before it is called.
wiring::DriverLink link = wiring::default_driver_link();

// Runs at the first poll, and again at the first one after a reset. The loaded flag is set before
// anything else, so having no script also counts as loaded.
void load_script() {
    state.loaded = true;
    const char* name = std::getenv("VSDOS_INPUT");
    if (name == nullptr || *name == '\0')
        return;
    state.script_name = name;
    // Only a regular file: a FIFO or a device would never end.
    std::error_code not_regular;
    std::ifstream file;
    // With the error code argument a missing path gives false instead of throwing; the file then
    // stays closed and is reported below.
    if (std::filesystem::is_regular_file(name, not_regular))
        file.open(name, std::ios::binary);
    if (!file.is_open()) {
        std::fprintf(stderr, "vsdos: cannot read the input script %s\n", name);
        end_program(script_error_status);
    }
    std::stringstream text;
    text << file.rdbuf();
    ParsedScript script = parse_script(text.str());
    if (script.error) {
        std::fprintf(stderr, "vsdos: %s:%zu: %s\n", name, script.error->line,
                     script.error->message.c_str());
        end_program(script_error_status);
    }
    state.steps = std::move(script.steps);
}

// Still true while a final wait step counts down, so window input is ignored until that wait is
// over.
bool script_running() {
    return state.next_step < state.steps.size() || state.wait_left > 0;
}
// The gate between script steps: the next one is held back until the queued keys are read and the
// last mouse change is seen.
bool input_consumed() {
    return state.keys.empty() && !state.mouse_unseen;
}

// Position and buttons must be updated before this call, because the driver is handed their
// current values along with the event bits.
void change_mouse(std::uint16_t events) {
    state.mouse_unseen = true;
    state.mouse_change_poll = state.polls;
    if (link.deliver_mouse_event != nullptr)
        link.deliver_mouse_event(events, state.buttons, state.x, state.y);
}

void move_mouse(int x, int y) {
    // Keeps the position on the screen: an x of -5 becomes 0, and one past the right edge becomes
    // screen_width - 1.
    state.x = static_cast<std::int16_t>(std::clamp(x, 0, bgi::screen_width - 1));
    state.y = static_cast<std::int16_t>(std::clamp(y, 0, bgi::screen_height - 1));
    change_mouse(mouse_event::moved);
}

void set_button(int button, bool pressed) {
    const std::uint16_t bit = button == 0 ? 0x01 : 0x02;
    // Only the one bit changes: with 0x01 held, pressing button 1 gives 0x03, and releasing button
    // 0 then leaves 0x02.
    state.buttons =
        static_cast<std::uint16_t>(pressed ? state.buttons | bit : state.buttons & ~bit);
    static constexpr std::uint16_t events[2][2] = {
        {mouse_event::left_released, mouse_event::left_pressed},
        {mouse_event::right_released, mouse_event::right_pressed}};
    // The button is used as an index here, so it must be 0 or 1.
    change_mouse(events[button][pressed ? 1 : 0]);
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
                step.path.c_str(), state.display != nullptr ? state.display->read_shown()
                                                            : std::vector<std::uint32_t>{});
            break;
        case Step::Kind::device:
            // Each field is tried on its own: one that cannot be set gives a warning and the rest
            // still go through.
            for (const auto& [field, value] : step.fields)
                if (link.set_reading_field == nullptr || !link.set_reading_field(field, value))
                    std::fprintf(stderr, "vsdos: the device field %s was not set\n", field.c_str());
            break;
    }
}

[[noreturn]] void end_for_lack_of_input(const std::string& why) {
    std::fprintf(stderr, "vsdos: %s; ending the program (exit status %d)\n", why.c_str(),
                 script_ended_status);
    end_program(script_ended_status);
}

// One window mouse event, with a run of movements folded into the last one.
void take_window_mouse() {
    // The queue must not be empty. With moves to (10,10) and (20,20) and then a press waiting, one
    // call moves straight to (20,20) and the next call handles the press.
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
        // The position goes in first, so that the button event reaches the driver with the place
        // of the click.
        state.x = static_cast<std::int16_t>(event.x), state.y = static_cast<std::int16_t>(event.y);
        set_button(event.button, event.pressed);
    }
}

enum class PollKind { keyboard, mouse };

// Each call does at most one of these: count down a wait, take a script step, or take a window
// mouse event. Later input stays queued, so the program can see each change before the next.
void poll(PollKind kind) {
    if (!state.loaded)
        load_script();
    ++state.polls;
    // A change made in poll 7 is let go by a keyboard poll numbered 8 or later, which may then
    // take the next step itself. A mouse poll leaves the flag to mouse_state().
    if (kind == PollKind::keyboard && state.mouse_unseen && state.mouse_change_poll < state.polls)
        state.mouse_unseen = false;  // the program went once round its loop since
    bgi::detail::Display* display = state.display;
    const bool window = display != nullptr && display->is_window();
    bool activity = false;
    if (window) {
        std::vector<bgi::detail::HostEvent> events;
        display->pump(events);
        for (auto& event : events) {
            // Tested before the script check, so closing the window works while a script runs.
            if (event.kind == bgi::detail::HostEvent::Kind::quit)
                end_for_lack_of_input("the window was closed");
            if (script_running())
                continue;  // the person takes over after the script
            activity = true;
            if (event.kind == bgi::detail::HostEvent::Kind::key)
                state.keys.insert(state.keys.end(), event.codes.begin(), event.codes.end());
            else
                state.window_mouse.push_back(std::move(event));
        }
    }
    if (state.wait_left > 0) {
        --state.wait_left;
    } else if (state.next_step < state.steps.size()) {
        if (input_consumed()) {
            take(state.steps[state.next_step++]);
            activity = true;
        }
    } else if (!state.window_mouse.empty() && !state.mouse_unseen) {
        take_window_mouse();
        activity = true;
    } else if (!window && input_consumed() && ++state.polls_after_script >= polls_before_ending) {
        // Only windowless polls with nothing left to read are counted, and the 64th gets here.
        // Without a script or a window, counting starts at the first poll.
        end_for_lack_of_input(state.script_name.empty()
                                  ? "no input: VSDOS_INPUT is not set and there is no window"
                                  : "the input script " + state.script_name + " has run out");
    }
    if (window) {
        display->present(false);
        // Keeps a program that loops on kbhit() or getch() from spinning. A wait step's countdown
        // is not activity, so in a window each of its polls sleeps too.
        if (!activity)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

}  // namespace

bool kbhit() {
    poll(PollKind::keyboard);
    return !state.keys.empty();
}

// Polls only when the queue is empty, so the second code of an extended key comes out without
// moving the script on.
int getch() {
    while (state.keys.empty()) poll(PollKind::keyboard);
    const int code = state.keys.front();
    state.keys.pop_front();
    return code;
}

// The flag is cleared after the poll, since a change taken by that very poll is already in the
// state returned.
mousedrv::MouseState mouse_state() {
    poll(PollKind::mouse);
    state.mouse_unseen = false;
    return {state.buttons, state.x, state.y};
}

namespace wiring {

// A link set while a display is open gets the mouse source here, as display_opened() has already
// run.
void set_driver_link(const DriverLink& new_link) {
    link = new_link;
    if (state.display != nullptr && link.set_mouse_source != nullptr)
        link.set_mouse_source(&mouse_state);
}

void reset() {
    bgi::detail::Display* display = state.display;
    // Clears the loaded flag too, so the next poll reads VSDOS_INPUT afresh.
    state = State{};
    state.display = display;  // the session, not the input state, owns it
}

}  // namespace wiring

namespace session {

// Only the address is kept, so the display must live until display_closed().
void display_opened(bgi::detail::Display& display) {
    state.display = &display;
    if (link.set_mouse_source != nullptr)
        link.set_mouse_source(&mouse_state);
}

// From here on polls run as they do without a window, and the count towards ending the program
// applies.
void display_closed() {
    state.display = nullptr;
}

}  // namespace session

}  // namespace platform::input
