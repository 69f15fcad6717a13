// Console keyboard and mouse of the graphics layer on DOS. Without an input
// script the keys come from the BIOS (INT 16h, the enhanced functions, as
// console codes: bios_keys.h) and the mouse is the driver's, its changes
// handed at each poll to a driver event entry the program has. With one
// (VSDOS_INPUT in the DOS environment) the script is the only input, with
// the host's steps taken at the same polls as in a headless run there: its
// mouse answers the driver's function 3 and goes to the program's driver
// event entry as function 12's events (pointer_source.h), and when it has
// run out the program ends with script_ended_status. Every poll presents
// what changed on the screen.
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "dos/runtime/interrupts.h"
#include "platform/dos/dos_drives.h"
#include "platform/graphics/bios_keys.h"
#include "platform/graphics/input.h"
#include "platform/graphics/input_script.h"
#include "platform/graphics/input_session.h"
#include "platform/graphics/warning.h"
#include "platform/link/pointer_source.h"
#include "platform/link/read_file.h"
#include "platform/program_end.h"

namespace platform::input {
namespace {

using Step = ScriptStep;

struct State {
    bool loaded = false;
    std::string script_name;  // empty: no script
    std::vector<Step> steps;
    bgi::detail::Display* display = nullptr;  // while graphics are open
    std::size_t next_step = 0;
    long wait_left = 0;
    std::deque<std::uint8_t> keys;
    std::int16_t x = 0, y = 0;
    std::uint16_t buttons = 0;
    // A mouse change waits until the program has read the mouse or gone
    // once more through its loop, so that no press is lost between polls.
    bool mouse_unseen = false;
    std::uint64_t polls = 0;
    std::uint64_t mouse_change_poll = 0;
    int polls_after_script = 0;
    bool esc_leaves = false;
    ScriptEnd script_end = ScriptEnd::ends_program;
    LeaveCause leaving = LeaveCause::none;
    int polls_leaving = 0;
};

// As on the host: polls that find nothing once the script is done before
// the program counts as waiting for more.
constexpr int polls_before_ending = 64;
constexpr int esc_code = 27;

constexpr std::uint8_t keyboard_vector = 0x16;
constexpr std::uint16_t read_enhanced_key = 0x1000;
constexpr std::uint16_t check_enhanced_key = 0x1100;

State state;

bool scripted() {
    return !state.script_name.empty();
}

void poll_mouse_source();

driver::PointerState scripted_pointer() {
    poll_mouse_source();
    state.mouse_unseen = false;
    return {state.buttons, state.x, state.y};
}

std::optional<std::string> script_variable() {
    std::optional<std::string> name = dos::get_env("VSDOS_INPUT");
    if (name && name->empty())
        return std::nullopt;
    return name;
}

// At the first poll, as on the host.
void load_script() {
    state.loaded = true;
    const std::optional<std::string> name = script_variable();
    if (!name)
        return;
    state.script_name = *name;
    const std::optional<std::string> text = files::read_file(*name);
    if (!text) {
        bgi::detail::warn("cannot read the input script %s\n", name->c_str());
        end_program(script_error_status);
    }
    ParsedScript script = parse_script(*text);
    if (script.error) {
        bgi::detail::warn("%s:%zu: %s\n", name->c_str(), script.error->line,
                          script.error->message.c_str());
        end_program(script_error_status);
    }
    state.steps = std::move(script.steps);
}

bool input_consumed() {
    return state.keys.empty() && !state.mouse_unseen;
}

// A scripted change also goes to the program's driver event entry, as the
// host's input layer hands it to its driver stand-in.
void change_mouse(std::uint16_t events) {
    state.mouse_unseen = true;
    state.mouse_change_poll = state.polls;
    driver::deliver_pointer_event(events, state.buttons, state.x, state.y);
}

int clamped(int value, int high) {
    return value < 0 ? 0 : value > high ? high : value;
}

void take(const Step& step) {
    switch (step.kind) {
        case Step::Kind::keys:
            state.keys.insert(state.keys.end(), step.codes.begin(), step.codes.end());
            break;
        case Step::Kind::mouse_move:
            state.x = static_cast<std::int16_t>(clamped(step.x, bgi::screen_width - 1));
            state.y = static_cast<std::int16_t>(clamped(step.y, bgi::screen_height - 1));
            change_mouse(mouse_event::moved);
            break;
        case Step::Kind::button: {
            const std::uint16_t bit = step.button == 0 ? 0x01 : 0x02;
            state.buttons = static_cast<std::uint16_t>(step.pressed ? state.buttons | bit
                                                                    : state.buttons & ~bit);
            static constexpr std::uint16_t events[2][2] = {
                {mouse_event::left_released, mouse_event::left_pressed},
                {mouse_event::right_released, mouse_event::right_pressed}};
            change_mouse(events[step.button == 0 ? 0 : 1][step.pressed ? 1 : 0]);
            break;
        }
        case Step::Kind::wait:
            state.wait_left = step.count;
            break;
        case Step::Kind::shot:
        case Step::Kind::window_shot:
        case Step::Kind::whole_window_shot:
            // The screen is what a window would show.
            bgi::detail::write_screenshot_or_warn(step.path.c_str());
            break;
        case Step::Kind::device:
            // There is no simulated device on DOS: the driver reads a real one.
            for (const auto& field : step.fields)
                bgi::detail::warn("the device field %s was not set\n", field.first.c_str());
            break;
    }
}

[[noreturn]] void end_for_lack_of_input(const std::string& why) {
    bgi::detail::warn("%s; ending the program (exit status %d)\n", why.c_str(),
                      script_ended_status);
    end_program(script_ended_status);
}

void begin_leaving(LeaveCause cause, const std::string& why) {
    state.leaving = cause;
    state.keys.clear();
    state.mouse_unseen = false;
    state.wait_left = 0;
    bgi::detail::warn("%s; leaving the program\n", why.c_str());
}

void poll_while_leaving() {
    if (++state.polls_leaving > leaving_poll_limit) {
        bgi::detail::warn("the program did not leave with Esc; ending it (exit status %d)\n",
                          script_ended_status);
        end_program(script_ended_status);
    }
}

// The keys the BIOS holds, as console codes.
void take_bios_keys() {
    for (;;) {
        ::dos::Registers regs;
        regs.ax = check_enhanced_key;
        ::dos::raise_interrupt(keyboard_vector, regs);
        if ((regs.flags & ::dos::Registers::zero_flag) != 0)
            return;
        regs = {};
        regs.ax = read_enhanced_key;
        ::dos::raise_interrupt(keyboard_vector, regs);
        const KeyCodes codes = console_codes(regs.ax);
        state.keys.insert(state.keys.end(), codes.codes, codes.codes + codes.count);
    }
}

void poll_script() {
    if (state.wait_left > 0) {
        --state.wait_left;
    } else if (state.next_step < state.steps.size()) {
        if (input_consumed())
            take(state.steps[state.next_step++]);
    } else if (input_consumed() && ++state.polls_after_script >= polls_before_ending) {
        const std::string why = "the input script " + state.script_name + " has run out";
        if (!state.esc_leaves || state.script_end != ScriptEnd::leaves)
            end_for_lack_of_input(why);
        begin_leaving(LeaveCause::script_ended, why);
    }
}

enum class PollKind { keyboard, mouse };

void poll(PollKind kind) {
    if (!state.loaded)
        load_script();
    ++state.polls;
    if (kind == PollKind::keyboard && state.mouse_unseen && state.mouse_change_poll < state.polls)
        state.mouse_unseen = false;  // the program went once round its loop since
    if (state.display != nullptr)
        state.display->present(false);
    if (state.leaving != LeaveCause::none) {
        poll_while_leaving();
        return;
    }
    if (scripted()) {
        poll_script();
    } else {
        take_bios_keys();
        driver::poll_pointer_events();
    }
}

void poll_mouse_source() {
    poll(PollKind::mouse);
}

}  // namespace

bool kbhit() {
    poll(PollKind::keyboard);
    return state.leaving != LeaveCause::none || !state.keys.empty();
}

int getch() {
    while (state.leaving == LeaveCause::none && state.keys.empty()) poll(PollKind::keyboard);
    if (state.leaving != LeaveCause::none) {
        poll(PollKind::keyboard);  // a loop of key reads alone reaches the limit too
        return esc_code;
    }
    const int code = state.keys.front();
    state.keys.pop_front();
    return code;
}

// DOS sends no signals and has no window to close: only a script that runs
// out can make the player leave.
void leave_with_esc(ScriptEnd script_end) {
    state.esc_leaves = true;
    state.script_end = script_end;
}

LeaveCause leave_cause() {
    return state.leaving;
}

int leaving_status(int status) {
    if (status != 0)
        return status;
    return state.leaving == LeaveCause::script_ended ? script_ended_status : 0;
}

namespace session {

// A script's mouse answers from the first mouse read on, which loads the
// script as any poll does.
void display_opened(bgi::detail::Display& display) {
    state.display = &display;
    if (script_variable())
        driver::set_pointer_source(&scripted_pointer);
}

void display_closed() {
    state.display = nullptr;
    driver::set_pointer_source(nullptr);
}

}  // namespace session

}  // namespace platform::input
