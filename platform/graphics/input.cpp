// Keyboard, mouse and input scripts.
#include "platform/graphics/input.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/graphics/display.h"
#include "platform/graphics/input_internal.h"

namespace input {
namespace {

struct Step {
    enum class Kind { keys, mouse_move, button, wait, shot, window_shot, device };
    Kind kind = Kind::keys;
    std::vector<std::uint8_t> codes;
    int x = 0, y = 0;
    int button = 0;  // 0 left, 1 right
    bool pressed = false;
    long count = 0;
    std::string text;
    std::vector<std::pair<std::string, std::int32_t>> fields;
};

struct State {
    bool loaded = false;
    std::string script_name;  // empty: no script
    std::vector<Step> steps;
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
    std::deque<bgi::detail::HostEvent> window_mouse;
    int polls_after_script = 0;
};

// Polls that find nothing once the script is done before the program counts
// as waiting for more: it may still finish the pass that read the last input
// and end on its own.
constexpr int polls_before_ending = 64;

State state;
DriverLink link = default_driver_link();

[[noreturn]] void script_error(std::size_t line, const std::string& what) {
    std::fprintf(stderr, "vsdos: %s:%zu: %s\n", state.script_name.c_str(), line, what.c_str());
    std::exit(script_error_status);
}

struct KeyName {
    const char* name;
    std::vector<std::uint8_t> codes;
};

const std::vector<KeyName>& key_names() {
    static const std::vector<KeyName> names = {
        {"enter", {13}},   {"esc", {27}},         {"tab", {9}},        {"backspace", {8}},
        {"space", {32}},   {"shifttab", {0, 15}}, {"up", {0, 72}},     {"down", {0, 80}},
        {"left", {0, 75}}, {"right", {0, 77}},    {"home", {0, 71}},   {"end", {0, 79}},
        {"pgup", {0, 73}}, {"pgdn", {0, 81}},     {"insert", {0, 82}}, {"delete", {0, 83}},
        {"f1", {0, 59}},   {"f2", {0, 60}},       {"f3", {0, 61}},     {"f4", {0, 62}},
        {"f5", {0, 63}},   {"f6", {0, 64}},       {"f7", {0, 65}},     {"f8", {0, 66}},
        {"f9", {0, 67}},   {"f10", {0, 68}},
    };
    return names;
}

bool parse_long(const std::string& word, long low, long high, long& value) {
    char* end = nullptr;
    value = std::strtol(word.c_str(), &end, 10);
    return !word.empty() && *end == '\0' && value >= low && value <= high;
}

std::string lower(std::string word) {
    for (char& c : word) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return word;
}

// A key name, "Grey" and the name of an extended key (224 prefix), a code,
// or one character other than a digit.
bool key_codes(const std::string& word, std::vector<std::uint8_t>& codes) {
    long code = 0;
    if (parse_long(word, 0, 255, code)) {
        codes.push_back(static_cast<std::uint8_t>(code));
        return true;
    }
    if (word.size() == 1) {
        codes.push_back(static_cast<std::uint8_t>(word[0]));
        return true;
    }
    std::string name = lower(word);
    const bool grey = name.rfind("grey", 0) == 0;
    if (grey)
        name.erase(0, 4);
    for (const KeyName& key : key_names()) {
        if (name != key.name)
            continue;
        if (grey && key.codes.size() != 2)
            return false;
        codes.insert(codes.end(), key.codes.begin(), key.codes.end());
        if (grey)
            codes[codes.size() - 2] = 224;
        return true;
    }
    return false;
}

Step parse_step(const std::string& line, std::size_t number) {
    std::istringstream words(line);
    std::string verb;
    words >> verb;
    verb = lower(verb);
    std::vector<std::string> args;
    for (std::string word; words >> word;) args.push_back(word);
    Step step;
    auto need = [&](std::size_t count) {
        if (args.size() != count)
            script_error(number, "'" + verb + "' takes " + std::to_string(count) + " argument(s)");
    };
    if (verb == "key") {
        if (args.empty())
            script_error(number, "'key' needs a key name or code");
        for (const std::string& word : args)
            if (!key_codes(word, step.codes))
                script_error(number, "unknown key '" + word + "'");
    } else if (verb == "type") {
        // The text follows the verb (in any case) and one separator.
        const std::size_t start = verb.size() + 1;
        for (std::size_t i = start; i < line.size(); ++i)
            step.codes.push_back(static_cast<std::uint8_t>(line[i]));
        if (step.codes.empty())
            script_error(number, "'type' needs a text");
    } else if (verb == "mouse") {
        need(2);
        long x = 0, y = 0;
        if (!parse_long(args[0], -32768, 32767, x) || !parse_long(args[1], -32768, 32767, y))
            script_error(number, "'mouse' takes two numbers");
        step.kind = Step::Kind::mouse_move;
        step.x = static_cast<int>(x), step.y = static_cast<int>(y);
    } else if (verb == "press" || verb == "release" || verb == "rpress" || verb == "rrelease") {
        need(0);
        step.kind = Step::Kind::button;
        step.button = verb[0] == 'r' && verb != "release" ? 1 : 0;
        step.pressed = verb == "press" || verb == "rpress";
    } else if (verb == "wait") {
        need(1);
        if (!parse_long(args[0], 0, 100000000, step.count))
            script_error(number, "'wait' takes a count");
        step.kind = Step::Kind::wait;
    } else if (verb == "shot" || verb == "windowshot") {
        need(1);
        step.kind = verb == "shot" ? Step::Kind::shot : Step::Kind::window_shot;
        step.text = args[0];
    } else if (verb == "device") {
        if (args.empty())
            script_error(number, "'device' needs field=value pairs");
        step.kind = Step::Kind::device;
        for (const std::string& pair : args) {
            const std::size_t equals = pair.find('=');
            long value = 0;
            if (equals == std::string::npos ||
                !parse_long(pair.substr(equals + 1), -2147483647L - 1, 2147483647L, value))
                script_error(number, "'" + pair + "' is not field=value");
            step.fields.emplace_back(pair.substr(0, equals), static_cast<std::int32_t>(value));
        }
    } else {
        script_error(number, "unknown step '" + verb + "'");
    }
    return step;
}

void load_script() {
    state.loaded = true;
    const char* name = std::getenv("VSDOS_INPUT");
    if (name == nullptr || *name == '\0')
        return;
    state.script_name = name;
    std::ifstream file(name);
    if (!file) {
        std::fprintf(stderr, "vsdos: cannot read the input script %s\n", name);
        std::exit(script_error_status);
    }
    std::size_t number = 0;
    for (std::string line; std::getline(file, line);) {
        ++number;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const std::size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#')
            continue;
        state.steps.push_back(parse_step(line.substr(first), number));
    }
}

bool script_running() {
    return state.next_step < state.steps.size() || state.wait_left > 0;
}
bool input_consumed() {
    return state.keys.empty() && !state.mouse_unseen;
}

void change_mouse(std::uint16_t events) {
    state.mouse_unseen = true;
    state.mouse_change_poll = state.polls;
    if (link.deliver_mouse_event != nullptr)
        link.deliver_mouse_event(events, state.buttons, state.x, state.y);
}

void move_mouse(int x, int y) {
    state.x = static_cast<std::int16_t>(std::clamp(x, 0, bgi::screen_width - 1));
    state.y = static_cast<std::int16_t>(std::clamp(y, 0, bgi::screen_height - 1));
    change_mouse(event_moved);
}

void set_button(int button, bool pressed) {
    const std::uint16_t bit = button == 0 ? 0x01 : 0x02;
    state.buttons =
        static_cast<std::uint16_t>(pressed ? state.buttons | bit : state.buttons & ~bit);
    static constexpr std::uint16_t events[2][2] = {{event_left_released, event_left_pressed},
                                                   {event_right_released, event_right_pressed}};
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
            if (!bgi::write_screenshot(step.text.c_str()))
                std::fprintf(stderr, "vsdos: cannot write the screenshot %s\n", step.text.c_str());
            break;
        case Step::Kind::window_shot: {
            bgi::detail::Display* display = bgi::detail::display();
            const auto shown =
                display != nullptr ? display->read_shown() : std::vector<std::uint32_t>{};
            const bool ok = shown.empty() ? bgi::write_screenshot(step.text.c_str())
                                          : bgi::detail::write_rgb_png(step.text.c_str(), shown);
            if (!ok)
                std::fprintf(stderr, "vsdos: cannot write the screenshot %s\n", step.text.c_str());
            break;
        }
        case Step::Kind::device:
            for (const auto& [field, value] : step.fields)
                if (link.set_reading_field == nullptr || !link.set_reading_field(field, value))
                    std::fprintf(stderr, "vsdos: the device field %s was not set\n", field.c_str());
            break;
    }
}

[[noreturn]] void end_program(const char* why) {
    bgi::detail::write_requested_screenshot();
    std::fprintf(stderr, "vsdos: %s; ending the program (exit status %d)\n", why,
                 script_ended_status);
    std::fflush(stderr);
    std::exit(script_ended_status);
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

enum class PollKind { keyboard, mouse };

void poll(PollKind kind) {
    if (!state.loaded)
        load_script();
    ++state.polls;
    if (kind == PollKind::keyboard && state.mouse_unseen && state.mouse_change_poll < state.polls)
        state.mouse_unseen = false;  // the program went once round its loop since
    bgi::detail::Display* display = bgi::detail::display();
    const bool window = display != nullptr && display->is_window();
    bool activity = false;
    if (window) {
        std::vector<bgi::detail::HostEvent> events;
        display->pump(events);
        for (auto& event : events) {
            if (event.kind == bgi::detail::HostEvent::Kind::quit)
                end_program("the window was closed");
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
        end_program(state.script_name.empty()
                        ? "no input: VSDOS_INPUT is not set and there is no window"
                        : ("the input script " + state.script_name + " has run out").c_str());
    }
    if (window) {
        display->present(false);
        if (!activity)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

}  // namespace

bool kbhit() {
    poll(PollKind::keyboard);
    return !state.keys.empty();
}

int getch() {
    while (state.keys.empty()) poll(PollKind::keyboard);
    const int code = state.keys.front();
    state.keys.pop_front();
    return code;
}

driver::MouseState mouse_state() {
    poll(PollKind::mouse);
    state.mouse_unseen = false;
    return {state.buttons, state.x, state.y};
}

void set_driver_link(const DriverLink& new_link) {
    link = new_link;
    if (bgi::detail::display() != nullptr && link.set_mouse_source != nullptr)
        link.set_mouse_source(&mouse_state);
}

void reset() {
    state = State{};
}

namespace detail {
void graphics_opened() {
    if (link.set_mouse_source != nullptr)
        link.set_mouse_source(&mouse_state);
}
}  // namespace detail

}  // namespace input
