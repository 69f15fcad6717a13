/*
 * Reduces a raw controller reading to the driver's button word and stick direction bits. pad_state
 * picks the route by layout: named inputs are copied bit for bit, numbered ones go through a table
 * and the hat. Both routes share the same stick threshold and treat a missing element as zero, so
 * short readings are harmless. Nothing is kept between calls.
 */
#include "platform/joystick/pad_buttons.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform::joystick {
namespace {

namespace pad = base::driver::pad;

// The driver's bits follow SDL's order of the named buttons.
static_assert(static_cast<int>(PadButton::count) == pad::button_count);
// named_pad shifts by the button's index without a table, so reordering either side has to stop
// the build here.
static_assert(pad::a == 1u << static_cast<int>(PadButton::a) &&
              pad::back == 1u << static_cast<int>(PadButton::back) &&
              pad::start == 1u << static_cast<int>(PadButton::start) &&
              pad::left_shoulder == 1u << static_cast<int>(PadButton::left_shoulder) &&
              pad::dpad_up == 1u << static_cast<int>(PadButton::dpad_up) &&
              pad::dpad_right == 1u << static_cast<int>(PadButton::dpad_right));

// A raw gamepad's buttons by number: A, B, X, Y, the shoulders, Back,
// Start, Guide and the stick clicks; its D-pad is hat 0, its left stick
// axes 0 and 1.
constexpr std::uint16_t raw_pad_buttons[] = {
    pad::a,    pad::b,     pad::x,     pad::y,          pad::left_shoulder, pad::right_shoulder,
    pad::back, pad::start, pad::guide, pad::left_stick, pad::right_stick};
constexpr std::int16_t half_travel = 16384;

template <typename T>
int element_or_zero(const std::vector<T>& values, std::size_t at) {
    return at < values.size() ? values[at] : 0;
}

// Each axis is tested on its own, so diagonals set two bits, and the threshold itself counts: x =
// 20000, y = -16384 gives stick_right and stick_up. Negative y is up.
std::uint16_t stick_bits(int x, int y) {
    std::uint16_t bits = 0;
    if (y <= -half_travel)
        bits |= pad::stick_up;
    if (y >= half_travel)
        bits |= pad::stick_down;
    if (x <= -half_travel)
        bits |= pad::stick_left;
    if (x >= half_travel)
        bits |= pad::stick_right;
    return bits;
}

base::driver::PadState named_pad(const RawState& state) {
    base::driver::PadState out{true, 0, 0};
    // Bounded by the driver's button count as well, so further entries in the reading cannot set
    // undefined bits.
    for (std::size_t i = 0; i < state.pad_buttons.size() && i < pad::button_count; ++i)
        if (state.pad_buttons[i] != 0)
            out.buttons = static_cast<std::uint16_t>(out.buttons | 1u << i);
    out.stick =
        stick_bits(element_or_zero(state.pad_axes, static_cast<std::size_t>(PadAxis::left_x)),
                   element_or_zero(state.pad_axes, static_cast<std::size_t>(PadAxis::left_y)));
    return out;
}

base::driver::PadState raw_pad(const RawState& state) {
    base::driver::PadState out{true, 0, 0};
    for (std::size_t i = 0; i < state.buttons.size() && i < std::size(raw_pad_buttons); ++i)
        if (state.buttons[i] != 0)
            out.buttons = static_cast<std::uint16_t>(out.buttons | raw_pad_buttons[i]);
    // SDL hat bits: 1 up, 2 right, 4 down, 8 left.
    const int hat = element_or_zero(state.hats, 0);
    // Indexed by SDL's hat bit number; a hat of 3 has bits 0 and 1 set and so gives dpad_up and
    // dpad_right together.
    constexpr std::uint16_t hat_buttons[4] = {pad::dpad_up, pad::dpad_right, pad::dpad_down,
                                              pad::dpad_left};
    for (int bit = 0; bit < 4; ++bit)
        if ((hat & 1 << bit) != 0)
            out.buttons = static_cast<std::uint16_t>(out.buttons | hat_buttons[bit]);
    out.stick = stick_bits(element_or_zero(state.axes, 0), element_or_zero(state.axes, 1));
    return out;
}

}  // namespace

// An empty reading gives a default PadState, whereas a connected pad at rest gets one whose first
// field is true. A raw gamepad counts as present if it has either buttons or axes.
base::driver::PadState pad_state(const RawState& state, Layout layout) {
    switch (layout) {
        case Layout::game_controller:
            return state.pad_buttons.empty() ? base::driver::PadState{} : named_pad(state);
        case Layout::gamepad:
            return state.buttons.empty() && state.axes.empty() ? base::driver::PadState{}
                                                               : raw_pad(state);
        case Layout::flight_stick:
            break;
    }
    return {};
}

}  // namespace platform::joystick
