// Inside the graphics layer: what the keyboard and mouse of every target
// keep between polls, and what they do alike with it: the input script and
// the step it has reached, the keys and the mouse waiting for the program,
// and the player's leaving (input.h, leave_with_esc).
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/display.h"
#include "platform/graphics/input.h"
#include "platform/graphics/input_script.h"

namespace platform::input::detail {

// Polls that find nothing once the script is done before the program counts
// as waiting for more: it may still finish the pass that read the last input
// and end on its own.
constexpr int polls_before_ending = 64;

struct InputState {
    bool loaded = false;
    std::string script_name;  // empty: no script
    std::vector<ScriptStep> steps;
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
    // leave_with_esc: whether the player's leaving goes out through Esc,
    // what a script's end does then, and why and how long it is leaving.
    bool esc_leaves = false;
    ScriptEnd script_end = ScriptEnd::ends_program;
    LeaveCause leaving = LeaveCause::none;
    int polls_leaving = 0;

    // The script `name` whose text is `text` (none: it could not be read)
    // taken as the input; a script that cannot be read or has a bad line
    // ends the program with script_error_status, saying why.
    void take_script(const std::string& name, const std::optional<std::string>& text);
    // One more poll; a keyboard poll after the one that changed the mouse
    // finds the program gone once round its loop, the change seen.
    void count_poll(bool keyboard);
    bool input_consumed() const { return keys.empty() && !mouse_unseen; }
    // The pointer at (x, y) kept on the screen, a button's state, and the
    // change noted for the program to see; each gives the change's event
    // bits, as a driver's event handler is given them.
    std::uint16_t move_mouse(int to_x, int to_y);
    std::uint16_t set_button(int button, bool pressed);
    // From here on every key test finds Esc; queued input is dropped, as the
    // player who left did not wait for it to be read.
    void begin_leaving(LeaveCause cause, const std::string& why);
    // A key test: whether a key (or the Esc of leaving) waits.
    bool key_waiting() const { return leaving != LeaveCause::none || !keys.empty(); }
    // A key read: polls with `poll_keyboard` until a key waits and takes it,
    // or gives Esc once the player is leaving.
    int read_key(void (*poll_keyboard)());
};

[[noreturn]] void end_for_lack_of_input(const std::string& why);

}  // namespace platform::input::detail
