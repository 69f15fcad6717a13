/*
 * Leads someone through a fixed list of inputs, one request at a time, and turns what they moved
 * into the keys of a profile section. MappingWalk::update is fed a raw state, a time and a typed
 * key, and goes round three phases: settling until the input is still, waiting for an input that
 * differs from the snapshot taken then, and releasing until that input is let go. step_, part_ and
 * phase_ carry the position between calls, and bindings_ runs parallel to steps_. At the end
 * keys() reads the bindings, replaying the state stored with each axis to decide its inversion.
 */
#include "platform/joystick/guided_mapping.h"

#include <array>

#include "base/text.h"

namespace platform::joystick {
namespace {

namespace striker = base::driver::striker;
using base::driver::ReadingWord;

// SDL's hat bits.
constexpr std::uint8_t hat_up = 0x01, hat_right = 0x02, hat_down = 0x04, hat_left = 0x08;
// Smaller changes than this are noise to the settling, not movement.
constexpr std::int32_t still_noise = 1024;

// `wanted_sign` is the sign the word should have while the control is held as the request asks;
// inverted() compares the mapped reading with it.
constexpr WalkStep axis_step(ReadingWord word, int wanted_sign, const char* title,
                             const char* request) {
    return {StepKind::axis, word, wanted_sign, 0, 0, title, request};
}
// The word and sign given here are fillers, as in button_step: both are read only after the step's
// kind has proved to be an axis.
constexpr WalkStep hat_step(std::uint8_t bits, const char* title, const char* request) {
    return {StepKind::hat, ReadingWord::x, 1, bits, 0, title, request};
}
constexpr WalkStep button_step(std::uint16_t bit, const char* title, const char* request) {
    return {StepKind::button, ReadingWord::x, 1, 0, bit, title, request};
}

// The signs are those the defaults give a typical controller moved the way
// asked: forward lowers pitch, right lowers roll and yaw, and the throttle
// pushed forward raises z.
constexpr std::array<WalkStep, 12> striker_steps = {{
    axis_step(ReadingWord::pitch, -1, "Stick forward and back",
              "push the stick you want to walk with all the way forward"),
    axis_step(ReadingWord::roll, -1, "Stick sideways",
              "push the stick you want to sidestep with all the way to the right"),
    axis_step(ReadingWord::yaw, -1, "Spinner",
              "turn the control you want as the spinner all the way to the right "
              "(a twist, a stick or a trigger)"),
    axis_step(ReadingWord::z, 1, "Throttle",
              "push the throttle all the way forward, or pull the trigger that should raise it"),
    hat_step(hat_up, "Hat north", "push the hat (or D-pad) you want up"),
    hat_step(hat_right, "Hat east", "push the hat right"),
    hat_step(hat_down, "Hat south", "push the hat down"),
    hat_step(hat_left, "Hat west", "push the hat left"),
    button_step(striker::trigger, "Trigger",
                "press the button you want as the Trigger (fire, in DOOM)"),
    button_step(striker::top, "Top button",
                "press the button you want as the Top button (use, in DOOM)"),
    button_step(striker::thumb, "Thumb button",
                "press the button you want as the Thumb button (run, in DOOM)"),
    button_step(striker::middle, "Middle button",
                "press the button you want as the Middle button (turn around, in DOOM)"),
}};

// The Gyrox 2's six axes: x and y positive right and backward, z up, yaw
// positive turning left, as the defaults read a gamepad.
constexpr std::array<WalkStep, 14> gyrox_steps = {{
    axis_step(ReadingWord::y, -1, "Forward and back",
              "push the control you want to move with all the way forward"),
    axis_step(ReadingWord::x, 1, "Sideways",
              "push the control you want to slide sideways with all the way to the right"),
    axis_step(ReadingWord::z, 1, "Up and down",
              "push the control you want to rise with all the way up, or pull the trigger "
              "that should raise you"),
    axis_step(ReadingWord::pitch, -1, "Pitch",
              "tilt the control you want for pitch all the way forward (nose down)"),
    axis_step(ReadingWord::roll, 1, "Roll",
              "roll the control you want for rolling all the way to the right"),
    axis_step(ReadingWord::yaw, -1, "Turn",
              "turn the control you want for turning all the way to the right"),
    button_step(0x01, "Button 1", "press the button you want as button 1"),
    button_step(0x02, "Button 2", "press the button you want as button 2"),
    button_step(0x04, "Button 3", "press the button you want as button 3"),
    button_step(0x08, "Button 4", "press the button you want as button 4"),
    button_step(0x10, "Button 5", "press the button you want as button 5"),
    button_step(0x20, "Button 6", "press the button you want as button 6"),
    button_step(0x40, "Button 7", "press the button you want as button 7"),
    button_step(0x80, "Button 8", "press the button you want as button 8"),
}};

// An index below zero or past the end gives `absent`, so an input missing from one of two states
// compares as at rest instead of being read out of bounds.
template <typename T>
std::int32_t value_at(const std::vector<T>& values, int at, std::int32_t absent) {
    if (at < 0 || static_cast<std::size_t>(at) >= values.size())
        return absent;
    return values[static_cast<std::size_t>(at)];
}

// Worked in 32 bits because the two ends of a 16-bit axis, -32768 and 32767, lie 65535 apart.
std::int32_t distance(std::int32_t a, std::int32_t b) {
    return a > b ? a - b : b - a;
}

// A change of any button or hat counts, however short, while an axis must differ by more than
// still_noise: 1024 is still, 1025 is movement. The size test has to come first, since the loop
// indexes both axis lists by the length of one.
bool moved_since(const RawState& before, const RawState& now) {
    if (before.axes.size() != now.axes.size() || before.buttons != now.buttons ||
        before.hats != now.hats)
        return true;
    for (std::size_t i = 0; i < now.axes.size(); ++i)
        if (distance(before.axes[i], now.axes[i]) > still_noise)
            return true;
    return false;
}

// Names single directions only. Two bits together, such as 0x03 for up and right, fall to the
// default.
const char* hat_direction(std::uint8_t bits) {
    switch (bits) {
        case hat_up:
            return "up";
        case hat_right:
            return "right";
        case hat_down:
            return "down";
        case hat_left:
            return "left";
        default:
            return "a diagonal";
    }
}

// The key of the device's button with `bit`, as the mapping names it.
std::string button_key(Device device, std::uint16_t bit) {
    // The mapping built from an empty section serves only as a table pairing each bit with its key
    // name; nothing else of it is used.
    for (const ButtonMap& button : make_mapping(Layout::flight_stick, device, {}).buttons)
        if (button.bit == bit)
            return button.key;
    return "";
}

}  // namespace

// Terminals send either 0x08 or 0x7F for the Backspace key, so both go back, as B does. Letters
// count in either case.
WalkKey walk_key(char typed) {
    switch (base::ascii_lower(typed)) {
        case 's':
            return WalkKey::skip;
        case 'b':
        case '\b':
        case 0x7F:
            return WalkKey::back;
        case 'q':
            return WalkKey::quit;
        default:
            return WalkKey::none;
    }
}

// The span points at arrays of static storage, so a walk may hold it for its whole life. A device
// other than the Gyrox gets the Striker's steps.
std::span<const WalkStep> walk_steps(Device device) {
    if (device == Device::gyrox)
        return gyrox_steps;
    return striker_steps;
}

// bindings_ takes its length from steps_, and members are initialised in the order they are
// declared, so steps_ must be declared ahead of it.
MappingWalk::MappingWalk(Device device, Layout layout)
    : device_(device), layout_(layout), steps_(walk_steps(device)), bindings_(steps_.size()) {}

// Returns the lines to show for this one call, often none. The key is handled before the state, so
// a step change it causes is already in force when the input is looked at.
std::vector<std::string> MappingWalk::update(const RawState& state, std::int64_t now_ms,
                                             WalkKey key) {
    std::vector<std::string> lines;
    // Quitting works in every phase and leaves the bindings made so far untouched; later calls
    // return at once.
    if (key == WalkKey::quit)
        stopped_ = true;
    if (stopped_ || finished())
        return lines;
    if (key != WalkKey::none && phase_ == Phase::releasing)
        pending_ = key;  // taken once the input just bound is let go
    else if (key != WalkKey::none)
        take_key(key, lines);
    // A key can end the walk, and the code below indexes steps_ with step_.
    if (finished())
        return lines;
    if (phase_ == Phase::releasing && released(state)) {
        // Moving on comes before the held key is taken, because take_key works from step_ and
        // part_. With index 2 just bound and B typed before letting go, the step becomes 3 and B
        // then returns to 2 and clears it, so B undoes the binding just made.
        go_to(next_step_, next_part_);
        if (pending_ != WalkKey::none)
            take_key(std::exchange(pending_, WalkKey::none), lines);
        // Letting go of the last input ends the walk, unless a held B has just gone back a step.
        if (finished())
            return lines;
    }
    // One phase is served per call: the state that ends the settling becomes the snapshot, and the
    // next call is the first to be compared with it.
    if (phase_ == Phase::settling)
        settle(state, now_ms, lines);
    else if (phase_ == Phase::waiting)
        look_for_input(state, lines);
    return lines;
}

void MappingWalk::take_key(WalkKey key, std::vector<std::string>& lines) {
    if (key == WalkKey::skip) {
        if (part_ == Part::other_way) {
            // Only the second trigger is declined; the binding of the first stays as it is.
            lines.push_back("  none: the one control moves it both ways");
        } else {
            // An unbound step gives no key in keys(), which is what leaves the input to its
            // default.
            bindings_[step_] = Binding{};
            lines.push_back("  skipped: it keeps its default");
        }
        go_to(step_ + 1, Part::first);
    } else if (key == WalkKey::back) {
        // From a trigger pair's second trigger, the step again from its first.
        const std::size_t step = part_ == Part::other_way || step_ == 0 ? step_ : step_ - 1;
        // Clearing matters as much as moving: taken_by goes by the bindings, and a stale one would
        // go on refusing its input to other steps. At index 0 there is no earlier step, so B
        // starts that one over.
        bindings_[step] = Binding{};
        lines.push_back("  back");
        go_to(step, Part::first);
    }
}

// Each change of step or part comes through here, so that it begins with settling. Clearing seen_
// makes the next look restart the clock, whatever last_ still holds from the step before.
void MappingWalk::go_to(std::size_t step, Part part) {
    step_ = step;
    part_ = part;
    phase_ = Phase::settling;
    seen_ = false;
    released_input_ = -1;
}

void MappingWalk::settle(const RawState& state, std::int64_t now_ms,
                         std::vector<std::string>& lines) {
    // The first look and each movement restart the clock, so the full settle_ms must pass without
    // a change between one look and the next.
    if (!seen_ || moved_since(last_, state))
        still_since_ms_ = now_ms;
    seen_ = true;
    last_ = state;
    if (now_ms - still_since_ms_ < settle_ms)
        return;
    // Movement is measured from this snapshot, not from zero. A lever lying at one end or a switch
    // that stays on is part of it and so does not bind by itself.
    start_ = state;
    phase_ = Phase::waiting;
    hinted_ = false;
    lines.push_back(request_line());
}

// The position is shown counting from 1: the Striker's index 0 reads "[1/12] Stick forward and
// back: ...".
std::string MappingWalk::request_line() const {
    const WalkStep& step = steps_[step_];
    std::string line =
        "[" + std::to_string(step_ + 1) + "/" + std::to_string(steps_.size()) + "] " + step.title;
    if (part_ == Part::other_way)
        return line +
               ", the other way: pull the trigger that should move it the other way "
               "(S: there is none)";
    return line + ": " + step.request;
}

// look_for_input comes here on every look while a wrong input is held, so hinted_ lets one hint
// through per request; settle() clears it when it asks again.
void MappingWalk::hint(const std::string& text, std::vector<std::string>& lines) {
    if (hinted_)
        return;
    hinted_ = true;
    lines.push_back("  " + text);
}

// The title of another step that has the input bound, "" when none has.
std::string MappingWalk::taken_by(StepKind kind, int input) const {
    for (std::size_t i = 0; i < steps_.size(); ++i) {
        const Binding& b = bindings_[i];
        // Kinds are compared because axis 2 and button 2 are different inputs with the same
        // number. Hats are exempt, since the four direction steps normally all bind the same one.
        if (!b.bound || steps_[i].kind != kind || kind == StepKind::hat || i == step_)
            continue;
        if (b.input == input || (kind == StepKind::axis && b.minus_axis == input))
            return steps_[i].title;
    }
    return "";
}

// Looks at axes, buttons and hats whatever the step asks for, so that an input of the wrong kind
// can be answered with a hint.
void MappingWalk::look_for_input(const RawState& state, std::vector<std::string>& lines) {
    const StepKind kind = steps_[step_].kind;
    int axis = -1;
    std::int32_t travel = 0;
    std::string taken;
    for (std::size_t i = 0; i < state.axes.size(); ++i) {
        const auto n = static_cast<int>(i);
        const std::int32_t moved = distance(state.axes[i], value_at(start_.axes, n, 0));
        // The axis that travelled furthest wins, and the lower number on a tie. If both pass
        // bind_travel, moves of 20000 on axis 0 and 26000 on axis 1 choose axis 1, so a slightly
        // slanted push still finds the axis meant.
        if (moved < bind_travel || moved <= travel)
            continue;
        // The step's own first trigger has to be passed over here, because taken_by leaves out the
        // current step.
        if (kind == StepKind::axis && part_ == Part::other_way && n == bindings_[step_].input)
            continue;
        if (const std::string by = taken_by(StepKind::axis, n);
            kind == StepKind::axis && !by.empty()) {
            taken = "axis " + std::to_string(n) + " is already the " + by + " (B goes back)";
            // A taken axis does not raise `travel`, so a free axis that moved less can still be
            // chosen.
            continue;
        }
        axis = n;
        travel = moved;
    }
    int button = -1;
    for (std::size_t i = 0; i < state.buttons.size() && button < 0; ++i) {
        const auto n = static_cast<int>(i);
        // A button already down in the snapshot does not count as a press.
        if (state.buttons[i] == 0 || value_at(start_.buttons, n, 0) != 0)
            continue;
        if (const std::string by = taken_by(StepKind::button, n);
            kind == StepKind::button && !by.empty()) {
            taken = "button " + std::to_string(n) + " is already the " + by + " (B goes back)";
            continue;
        }
        button = n;
    }
    int hat = -1;
    for (std::size_t i = 0; i < state.hats.size() && hat < 0; ++i)
        if (state.hats[i] != 0 && value_at(start_.hats, static_cast<int>(i), 0) == 0)
            hat = static_cast<int>(i);

    Binding& binding = bindings_[step_];
    // An input of the kind asked for goes first, then the message about a taken one, then the
    // hints. A control that reports both an axis and a button therefore binds at an axis step
    // without a complaint about the button.
    if (kind == StepKind::axis && axis >= 0) {
        bind_axis(state, axis, lines);
    } else if (kind == StepKind::hat && hat >= 0) {
        binding.bound = true;
        binding.input = hat;
        binding.hat_bits = state.hats[static_cast<std::size_t>(hat)];
        std::string line = "  got hat " + std::to_string(hat);
        // Another direction than the one asked for is accepted and only remarked on: with 0x01
        // wanted and 0x02 reported the line says "right". keys() writes the hat's number alone.
        if (binding.hat_bits != steps_[step_].hat_bits)
            line += std::string(", which reports ") + hat_direction(binding.hat_bits) +
                    ": the Striker's hat takes the hat's own directions";
        lines.push_back(line);
        // step_ stays put until the input is let go, since released() takes the kind from it; the
        // place to go next is kept aside meanwhile.
        phase_ = Phase::releasing;
        released_input_ = hat;
        next_step_ = step_ + 1;
        next_part_ = Part::first;
    } else if (kind == StepKind::button && button >= 0) {
        binding.bound = true;
        binding.input = button;
        lines.push_back("  got button " + std::to_string(button));
        phase_ = Phase::releasing;
        released_input_ = button;
        next_step_ = step_ + 1;
        next_part_ = Part::first;
    } else if (!taken.empty()) {
        hint(taken, lines);
    } else if (kind != StepKind::button && button >= 0) {
        hint(kind == StepKind::axis
                 ? "that was a button: move a stick, a lever or a trigger (S skips)"
                 : "that was a button: the hat takes a hat, or a D-pad that SDL reports as "
                   "one (S skips)",
             lines);
    } else if (kind != StepKind::axis && axis >= 0) {
        hint(kind == StepKind::hat ? "that was an axis: push the hat or D-pad (S skips)"
                                   : "that was an axis: press a button (S skips)",
             lines);
    } else if (kind == StepKind::axis && hat >= 0) {
        hint("that was a hat: move a stick, a lever or a trigger (S skips)", lines);
    }
}

void MappingWalk::bind_axis(const RawState& state, int axis, std::vector<std::string>& lines) {
    Binding& binding = bindings_[step_];
    phase_ = Phase::releasing;
    released_input_ = axis;
    next_step_ = step_ + 1;
    next_part_ = Part::first;
    if (part_ == Part::other_way) {
        // `moved` keeps the state from the first trigger, so inverted() still judges the direction
        // by that one.
        binding.minus_axis = axis;
        lines.push_back("  got axis " + std::to_string(axis) + " for the other way; let go of it");
        return;
    }
    binding = Binding{};
    binding.bound = true;
    binding.input = axis;
    // The whole state is kept, as inverted() later runs it through the mapping. It is the state at
    // which the travel first reached bind_travel, not that of the full push.
    binding.moved = state;
    std::string line = "  got axis " + std::to_string(axis) + "; let go of it";
    // A control resting at one end moves the word one way only: a second
    // trigger may move it the other.
    if (distance(value_at(start_.axes, axis, 0), 0) >= end_rest) {
        line += " (it rests at one end, as a trigger does)";
        // The same step is asked again for its other part. An axis resting at -32768 is 32768 from
        // the centre and leads here, while a stick centred near 0 goes on to the next step.
        next_step_ = step_;
        next_part_ = Part::other_way;
    }
    lines.push_back(line);
}

// An axis is let go when it is back near its place in the snapshot, which for a trigger may be far
// from 0. Hats and buttons must read 0, and one missing from the state counts as let go.
bool MappingWalk::released(const RawState& state) const {
    switch (steps_[step_].kind) {
        case StepKind::axis:
            return distance(value_at(state.axes, released_input_, 0),
                            value_at(start_.axes, released_input_, 0)) < release_travel;
        case StepKind::hat:
            return value_at(state.hats, released_input_, 0) == 0;
        case StepKind::button:
            break;
    }
    return value_at(state.buttons, released_input_, 0) == 0;
}

// Whether the word read through the mapping's natural direction goes the
// other way from the one asked for, as the control moved when it bound.
bool MappingWalk::inverted(std::size_t step) const {
    const Binding& b = bindings_[step];
    const std::size_t word = axis_index(steps_[step].word);
    const std::string name = axis_key_names[word];
    // The probe holds no Invert key, so the reading shows the direction before any inversion, and
    // its dead zone of 0 keeps a partial push from being swallowed.
    const Section probe = {{name + "Axis", std::to_string(b.input)},
                           {name + "MinusAxis", std::to_string(b.minus_axis)},
                           {name + "DeadZone", "0"}};
    const base::driver::Reading reading =
        map_reading(b.moved, make_mapping(layout_, device_, probe));
    const std::int16_t value = reading[steps_[step].word];
    // With -1 wanted, a reading of 12000 gives true and -12000 gives false. A reading of 0 shows
    // no direction and counts as not inverted.
    return value != 0 && (value < 0) != (steps_[step].wanted_sign < 0);
}

// Keys come out in step order and only for bound steps, so a walk that was stopped early gives
// what it had bound by then.
Section MappingWalk::keys() const {
    Section keys;
    bool hat_written = false;
    for (std::size_t i = 0; i < steps_.size(); ++i) {
        const Binding& b = bindings_[i];
        const WalkStep& step = steps_[i];
        if (!b.bound)
            continue;
        if (step.kind == StepKind::axis) {
            const std::string name = axis_key_names[axis_index(step.word)];
            keys.emplace_back(name + "Axis", std::to_string(b.input));
            // The throttle's default on a gamepad has a second trigger.
            if (b.minus_axis >= 0 || step.word == ReadingWord::z)
                keys.emplace_back(name + "MinusAxis", std::to_string(b.minus_axis));
            // Written as "0" too, so that the direction found here does not depend on a default.
            keys.emplace_back(name + "Invert", inverted(i) ? "1" : "0");
        } else if (step.kind == StepKind::hat && !hat_written) {
            // The hat steps share one key, and the first one bound decides it: north skipped, east
            // on hat 1 and south on hat 0 give Hat=1.
            hat_written = true;
            keys.emplace_back("Hat", std::to_string(b.input));
        } else if (step.kind == StepKind::button) {
            keys.emplace_back(button_key(device_, step.bit), std::to_string(b.input));
        }
    }
    return keys;
}

}  // namespace platform::joystick
