// The resident mouse driver's interface on interrupt 0x33 with its 3D-device
// extension: function codes, register conventions, the reading and its word
// order, the device codes and names, the sensitivity's range and the
// device's button and hat bits. The programs that call the driver and the
// driver stand-ins all take them from here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/text.h"

namespace base::driver {

// The driver's own interrupt: never a vector for a launcher's handler.
constexpr int vector = 0x33;

// Function codes, in AX.
namespace function {
constexpr std::uint16_t reset = 0x0000;            // AX = 0xFFFF when installed, BX = buttons
constexpr std::uint16_t mouse_state = 0x0003;      // BX = buttons, CX = x, DX = y
constexpr std::uint16_t event_handler = 0x000C;    // CX = event mask, ES:DX = far entry
constexpr std::uint16_t device_check = 0x53C1;     // AX = 1, static data at ES:DX
constexpr std::uint16_t device_code = 0x53C3;      // BX = device 1 or 2 in; AX = 0, BX = code out
constexpr std::uint16_t read_device = 0x5301;      // the reading's seven words at ES:DX
constexpr std::uint16_t set_sensitivity = 0x5371;  // BX = sensitivity, CX = axis
constexpr std::uint16_t get_sensitivity = 0x5381;  // BX = axis in, sensitivity out
constexpr std::uint16_t set_button_bit = 0x5374;   // CX = button 0..3, BX = its bit
constexpr std::uint16_t get_button_bit = 0x5384;   // BX = button 0..3 in, its bit out
// The suite's extension: the gamepad behind the device, its own buttons
// (namespace pad below). AX = pad::present, BX = buttons, CX = stick out;
// AX = pad::none, BX = CX = 0 without a gamepad.
constexpr std::uint16_t read_pad = 0x53D0;
}  // namespace function

// The value of AX after function 0 when a driver is installed.
constexpr std::uint16_t installed = 0xFFFF;

// The axis the sensitivity functions take: the spinner (yaw).
constexpr std::uint16_t sensitivity_axis = 5;
// The spinner's sensitivity in percent: the reported yaw is the device's
// yaw times sensitivity / 100. A load starts with the default.
constexpr std::uint16_t max_sensitivity = 400;
constexpr std::uint16_t default_sensitivity = 100;

// The reading function 0x5301 writes: seven signed words in this order.
enum class ReadingWord : std::uint8_t { x, y, z, pitch, roll, yaw, buttons };
constexpr std::uint32_t reading_words = 7;
constexpr std::uint32_t reading_bytes = 2 * reading_words;
constexpr ReadingWord reading_word_order[reading_words] = {
    ReadingWord::x,    ReadingWord::y,   ReadingWord::z,      ReadingWord::pitch,
    ReadingWord::roll, ReadingWord::yaw, ReadingWord::buttons};

// The byte of the reading where `word` starts.
constexpr std::uint32_t reading_offset(ReadingWord word) {
    return 2 * static_cast<std::uint32_t>(word);
}

// One reading of the device: its seven words, as the device gives them or
// as the driver reports them. The one record of a reading in every program
// and in the driver stand-ins.
struct Reading {
    std::int16_t x = 0, y = 0, z = 0, pitch = 0, roll = 0, yaw = 0, buttons = 0;

    // The word `word`, for code that goes through reading_word_order.
    constexpr std::int16_t& operator[](ReadingWord word);
    constexpr std::int16_t operator[](ReadingWord word) const;
    friend constexpr bool operator==(const Reading&, const Reading&) = default;
};

// Each ReadingWord's member of Reading.
constexpr std::int16_t Reading::*reading_members[reading_words] = {
    &Reading::x,    &Reading::y,   &Reading::z,      &Reading::pitch,
    &Reading::roll, &Reading::yaw, &Reading::buttons};

constexpr std::int16_t& Reading::operator[](ReadingWord word) {
    return this->*reading_members[static_cast<std::size_t>(word)];
}
constexpr std::int16_t Reading::operator[](ReadingWord word) const {
    return this->*reading_members[static_cast<std::size_t>(word)];
}

// Device codes function 0x53C3 reports; code_none, a driver without a device.
constexpr std::uint16_t code_none = 0;
constexpr std::uint16_t code_other = 32;
constexpr std::uint16_t code_striker = 76;
constexpr std::uint16_t code_gyrox = 77;

// The devices by the names the driver stand-ins' command lines take (the
// DOS one in any case).
struct NamedDevice {
    const char* name = "";
    std::uint16_t code = code_none;
};
constexpr NamedDevice named_devices[] = {
    {"striker", code_striker}, {"gyrox", code_gyrox}, {"none", code_none}};

// True when `text` names every device of named_devices in the table's order,
// in any case: a usage text that lists them is checked with it.
constexpr bool lists_device_names(std::string_view text) {
    std::size_t from = 0;
    for (const NamedDevice& device : named_devices) {
        const std::string_view name = device.name;
        while (from + name.size() <= text.size() &&
               !equals_ignoring_case(text.substr(from, name.size()), name))
            ++from;
        if (from + name.size() > text.size())
            return false;
        from += name.size();
    }
    return true;
}

// The Vorlan Striker's bits in the reading's buttons word.
namespace striker {
constexpr std::uint16_t top = 0x01;
constexpr std::uint16_t thumb = 0x02;
constexpr std::uint16_t trigger = 0x04;
constexpr std::uint16_t fifth = 0x08;
constexpr std::uint16_t middle = 0x10;
constexpr std::uint16_t hat_west = 0x20;
constexpr std::uint16_t hat_east = 0x40;
constexpr std::uint16_t hat_north = 0x80;
constexpr std::uint16_t hat_south = 0x100;
constexpr std::uint16_t hat_any = hat_west | hat_east | hat_north | hat_south;

// The words a controller source gives at full deflection, on the host and
// from the DOS gameport alike: the stick words reach the shaping's full
// zone (|value| / 64 >= 65) well before them; the throttle spans the range
// the handlers scale by; the spinner gives about 25 counts a reading at
// full twist.
constexpr std::int16_t stick_full = 6000;
constexpr std::int16_t spinner_full = 25;
constexpr std::int16_t throttle_low = -8192;
constexpr std::int16_t throttle_high = 8191;
}  // namespace striker

// Function 0x53D0, the gamepad behind the device as it is, whatever the
// reading makes of it: a game's menus take it where the device's four
// buttons do not reach (Start, Back, the shoulders, the D-pad).
namespace pad {
// AX after the call: present with a gamepad; none from the suite's
// stand-ins without one (the simulated device, a flight stick, no
// controller connected, the DOS driver). A driver without the extension
// leaves AX as it was, so a caller takes anything but present as none.
constexpr std::uint16_t present = 0x0000;
constexpr std::uint16_t none = 0xFFFF;
// BX: a bit a button held, in the order of SDL's game-controller buttons.
constexpr std::uint16_t a = 0x0001;
constexpr std::uint16_t b = 0x0002;
constexpr std::uint16_t x = 0x0004;
constexpr std::uint16_t y = 0x0008;
constexpr std::uint16_t back = 0x0010;
constexpr std::uint16_t guide = 0x0020;
constexpr std::uint16_t start = 0x0040;
constexpr std::uint16_t left_stick = 0x0080;
constexpr std::uint16_t right_stick = 0x0100;
constexpr std::uint16_t left_shoulder = 0x0200;
constexpr std::uint16_t right_shoulder = 0x0400;
constexpr std::uint16_t dpad_up = 0x0800;
constexpr std::uint16_t dpad_down = 0x1000;
constexpr std::uint16_t dpad_left = 0x2000;
constexpr std::uint16_t dpad_right = 0x4000;
constexpr std::uint16_t button_count = 15;
// CX: the left stick pushed past half its travel, up, down, left, right.
constexpr std::uint16_t stick_up = 0x0001;
constexpr std::uint16_t stick_down = 0x0002;
constexpr std::uint16_t stick_left = 0x0004;
constexpr std::uint16_t stick_right = 0x0008;
}  // namespace pad

// What function 0x53D0 gives, as one record: nothing held without a gamepad.
struct PadState {
    bool present = false;
    std::uint16_t buttons = 0;  // pad::a ... pad::dpad_right
    std::uint16_t stick = 0;    // pad::stick_up ... pad::stick_right
    friend constexpr bool operator==(const PadState&, const PadState&) = default;
};

// Mouse events in the mask of function 12 and in AX of a call of the
// handler it installs.
namespace mouse_event {
constexpr std::uint16_t moved = 0x01;
constexpr std::uint16_t left_pressed = 0x02;
constexpr std::uint16_t left_released = 0x04;
constexpr std::uint16_t right_pressed = 0x08;
constexpr std::uint16_t right_released = 0x10;
// Events with any of these bits are the device's and carry its record
// (segment SI, offset 0).
constexpr std::uint16_t extended = 0xFF80;
// The device's own events, extended ones, which MOUSEDRV.COM raises when a
// reading it takes for function 0x5301 differs from the one before: an axis
// word changed, a button pressed, a button released. BX holds the reported
// buttons word, CX the buttons pressed and DX those released since.
constexpr std::uint16_t device_moved = 0x0100;
constexpr std::uint16_t device_pressed = 0x0200;
constexpr std::uint16_t device_released = 0x0400;
}  // namespace mouse_event

// The mouse buttons in BX of function 3 and of an event.
namespace mouse_button {
constexpr std::uint16_t left = 0x01;
constexpr std::uint16_t right = 0x02;
}  // namespace mouse_button

}  // namespace base::driver
