// The gamepad's own buttons for function 0x53D0: a game controller's named
// inputs and a raw gamepad's numbers give the same bits; a flight stick and
// a controller not connected give none.
#include "platform/joystick/pad_buttons.h"

#include <gtest/gtest.h>

namespace platform::joystick {
namespace {

namespace pad = base::driver::pad;
using base::driver::PadState;

// Sizes both the raw vectors and the pad_ ones, so a test can set a named input and a raw number
// in the same state and see which one pad_state reads. The named axes rest at 0 here, the triggers
// too.
RawState named_rest() {
    RawState s;
    s.axes.assign(6, 0);
    s.buttons.assign(15, 0);
    s.hats.assign(1, 0);
    s.pad_axes.assign(static_cast<std::size_t>(PadAxis::count), 0);
    s.pad_buttons.assign(static_cast<std::size_t>(PadButton::count), 0);
    return s;
}

// Leaves pad_axes and pad_buttons empty, so only raw numbers can supply the bits. Axes 2 and 5 are
// the triggers, which rest at the bottom of their range and not at 0.
RawState raw_rest() {
    RawState s;
    s.axes.assign(6, 0);
    s.axes[2] = s.axes[5] = -32768;
    s.buttons.assign(11, 0);
    s.hats.assign(1, 0);
    return s;
}

TEST(PadButtons, NamedAndRawGamepadsGiveTheSameBits) {
    // Both halves of this test are compared with the one expected value, so the two layouts must
    // agree on every bit as well as on the stick threshold: -16384 counts as up, while 16383 on
    // the other axis gives no right bit.
    RawState named = named_rest();
    for (const PadButton button : {PadButton::a, PadButton::back, PadButton::start,
                                   PadButton::right_shoulder, PadButton::dpad_left})
        named.pad_buttons[static_cast<std::size_t>(button)] = 1;
    named.pad_axes[static_cast<std::size_t>(PadAxis::left_y)] = -16384;  // half way up
    named.pad_axes[static_cast<std::size_t>(PadAxis::left_x)] = 16383;   // not quite right
    // Raw button 4 is the left shoulder in the gamepad layout; the expected bits lack it, so
    // reading raw numbers here would fail the comparison.
    named.buttons[4] = 1;  // the raw numbers are not the game controller's
    const PadState expected{true,
                            pad::a | pad::back | pad::start | pad::right_shoulder | pad::dpad_left,
                            pad::stick_up};
    EXPECT_EQ(pad_state(named, Layout::game_controller), expected);

    // A, then RB 5, Back 6, Start 7; the D-pad on hat 0 (8: left); stick axes 0 and 1.
    RawState raw = raw_rest();
    for (const int button : {0, 5, 6, 7}) raw.buttons[static_cast<std::size_t>(button)] = 1;
    raw.hats[0] = 8;
    raw.axes[1] = -16384;
    EXPECT_EQ(pad_state(raw, Layout::gamepad), expected);
}

TEST(PadButtons, EachRawNumberHatAndStickDirection) {
    // The index is the raw button number, so the order of the entries is what is tested: number 6
    // must give back and number 9 left_stick.
    const std::uint16_t by_number[] = {
        pad::a,    pad::b,     pad::x,     pad::y,          pad::left_shoulder, pad::right_shoulder,
        pad::back, pad::start, pad::guide, pad::left_stick, pad::right_stick};
    for (std::size_t i = 0; i < std::size(by_number); ++i) {
        RawState raw = raw_rest();
        raw.buttons[i] = 1;
        EXPECT_EQ(pad_state(raw, Layout::gamepad).buttons, by_number[i]) << i;
    }
    struct Hat {
        std::uint8_t sdl_bits;
        std::uint16_t buttons;
    };
    // Hat bits combine: 3 is 1 | 2, up and right together, and must give both D-pad bits.
    for (const Hat& hat : {Hat{1, pad::dpad_up}, Hat{2, pad::dpad_right}, Hat{4, pad::dpad_down},
                           Hat{8, pad::dpad_left}, Hat{3, pad::dpad_up | pad::dpad_right}}) {
        RawState raw = raw_rest();
        raw.hats[0] = hat.sdl_bits;
        EXPECT_EQ(pad_state(raw, Layout::gamepad).buttons, hat.buttons) << int{hat.sdl_bits};
    }
    struct Stick {
        std::int16_t x, y;
        std::uint16_t bits;
    };
    // Negative x is left and negative y is up. The last row holds both axes one step short of
    // 16384, so neither direction is given.
    for (const Stick& stick :
         {Stick{0, 0, 0}, Stick{-32768, 0, pad::stick_left}, Stick{32767, 0, pad::stick_right},
          Stick{0, 32767, pad::stick_down}, Stick{-20000, -20000, pad::stick_left | pad::stick_up},
          Stick{-16383, 16383, 0}}) {
        RawState named = named_rest();
        named.pad_axes[static_cast<std::size_t>(PadAxis::left_x)] = stick.x;
        named.pad_axes[static_cast<std::size_t>(PadAxis::left_y)] = stick.y;
        EXPECT_EQ(pad_state(named, Layout::game_controller).stick, stick.bits)
            << stick.x << " " << stick.y;
    }
}

TEST(PadButtons, AFlightStickOrNoControllerIsNone) {
    // Button 7 would be Start in the gamepad layout; on a flight stick even a held button leaves
    // the whole state empty.
    RawState stick = raw_rest();
    stick.buttons[7] = 1;
    EXPECT_EQ(pad_state(stick, Layout::flight_stick), PadState{});
    // A RawState with empty vectors stands for a controller that is not connected. The result must
    // equal PadState{}, which differs from the state of a connected pad at rest below.
    EXPECT_EQ(pad_state(RawState{}, Layout::game_controller), PadState{});
    EXPECT_EQ(pad_state(RawState{}, Layout::gamepad), PadState{});
    // Connected at rest: there, nothing held.
    EXPECT_EQ(pad_state(named_rest(), Layout::game_controller), (PadState{true, 0, 0}));
}

}  // namespace
}  // namespace platform::joystick
