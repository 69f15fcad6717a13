/*
 * Keeps keyboard and mouse state between polls: takes in a parsed input script, counts polls,
 * hands out queued key bytes and remembers a mouse change until the program has had a chance to
 * see it. move_mouse and set_button stamp a change with the current poll count, and count_poll
 * clears it at a later keyboard poll. Once begin_leaving has run, read_key answers Esc in place of
 * the queue.
 */
#include "platform/graphics/input_state.h"

#include <algorithm>
#include <utility>

#include "platform/graphics/bgi.h"
#include "platform/graphics/warning.h"
#include "platform/program_end.h"

namespace platform::input::detail {
namespace {

constexpr int esc_code = 27;

}  // namespace

void InputState::take_script(const std::string& name, const std::optional<std::string>& text) {
    script_name = name;
    if (!text) {
        bgi::detail::warn("cannot read the input script %s\n", name.c_str());
        // Control must not get past this call, as the parse below reads `*text`.
        end_program(script_error_status);
    }
    ParsedScript script = parse_script(*text);
    if (script.error) {
        bgi::detail::warn("%s:%zu: %s\n", name.c_str(), script.error->line,
                          script.error->message.c_str());
        end_program(script_error_status);
    }
    steps = std::move(script.steps);
}

void InputState::count_poll(bool keyboard) {
    ++polls;
    // A change stamped at poll 5 counts as seen when a keyboard poll raises the count to 6; other
    // polls leave it waiting.
    if (keyboard && mouse_unseen && mouse_change_poll < polls)
        mouse_unseen = false;  // the program went once round its loop since
}

std::uint16_t InputState::move_mouse(int to_x, int to_y) {
    x = static_cast<std::int16_t>(std::clamp(to_x, 0, bgi::screen_width - 1));
    y = static_cast<std::int16_t>(std::clamp(to_y, 0, bgi::screen_height - 1));
    mouse_unseen = true;
    mouse_change_poll = polls;
    return mouse_event::moved;
}

std::uint16_t InputState::set_button(int button, bool pressed) {
    const bool left = button == 0;
    const std::uint16_t bit = left ? 0x01 : 0x02;
    // Touches this button's bit alone: with left held (0x01), pressing right gives 0x03.
    buttons = static_cast<std::uint16_t>(pressed ? buttons | bit : buttons & ~bit);
    mouse_unseen = true;
    mouse_change_poll = polls;
    static constexpr std::uint16_t events[2][2] = {
        {mouse_event::left_released, mouse_event::left_pressed},
        {mouse_event::right_released, mouse_event::right_pressed}};
    return events[left ? 0 : 1][pressed ? 1 : 0];
}

void InputState::begin_leaving(LeaveCause cause, const std::string& why) {
    leaving = cause;
    keys.clear();
    mouse_unseen = false;
    wait_left = 0;
    bgi::detail::warn("%s; leaving the program\n", why.c_str());
}

// Gives one byte a call, so an extended key takes two reads. The wait ends only when
// `poll_keyboard` queues a key or starts the leaving.
int InputState::read_key(void (*poll_keyboard)()) {
    while (leaving == LeaveCause::none && keys.empty()) poll_keyboard();
    if (leaving != LeaveCause::none) {
        poll_keyboard();  // a loop of key reads alone reaches the limit too
        return esc_code;
    }
    const int code = keys.front();
    keys.pop_front();
    return code;
}

void end_for_lack_of_input(const std::string& why) {
    bgi::detail::warn("%s; ending the program (exit status %d)\n", why.c_str(),
                      script_ended_status);
    end_program(script_ended_status);
}

}  // namespace platform::input::detail
