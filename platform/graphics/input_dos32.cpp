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
#include <optional>
#include <string>

#include "dos/runtime/interrupts.h"
#include "platform/dos/dos_drives.h"
#include "platform/graphics/bios_keys.h"
#include "platform/graphics/input.h"
#include "platform/graphics/input_script.h"
#include "platform/graphics/input_session.h"
#include "platform/graphics/input_state.h"
#include "platform/graphics/warning.h"
#include "platform/link/pointer_source.h"
#include "platform/link/read_file.h"
#include "platform/program_end.h"

namespace platform::input {
namespace {

using Step = ScriptStep;
using detail::end_for_lack_of_input;
using detail::polls_before_ending;

constexpr std::uint8_t keyboard_vector = 0x16;
constexpr std::uint16_t read_enhanced_key = 0x1000;
constexpr std::uint16_t check_enhanced_key = 0x1100;

detail::InputState state;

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
    if (name)
        state.take_script(*name, files::read_file(*name));
}

// A scripted change also goes to the program's driver event entry, as the
// host's input layer hands it to its driver stand-in.
void deliver_change(std::uint16_t events) {
    driver::deliver_pointer_event(events, state.buttons, state.x, state.y);
}

void take(const Step& step) {
    switch (step.kind) {
        case Step::Kind::keys:
            state.keys.insert(state.keys.end(), step.codes.begin(), step.codes.end());
            break;
        case Step::Kind::mouse_move:
            deliver_change(state.move_mouse(step.x, step.y));
            break;
        case Step::Kind::button:
            deliver_change(state.set_button(step.button, step.pressed));
            break;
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
        if (state.input_consumed())
            take(state.steps[state.next_step++]);
    } else if (state.input_consumed() && ++state.polls_after_script >= polls_before_ending) {
        const std::string why = "the input script " + state.script_name + " has run out";
        if (!state.esc_leaves || state.script_end != ScriptEnd::leaves)
            end_for_lack_of_input(why);
        state.begin_leaving(LeaveCause::script_ended, why);
    }
}

enum class PollKind { keyboard, mouse };

void poll(PollKind kind) {
    if (!state.loaded)
        load_script();
    state.count_poll(kind == PollKind::keyboard);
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
    return state.key_waiting();
}

int getch() {
    return state.read_key([] { poll(PollKind::keyboard); });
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
