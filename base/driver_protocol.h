// The resident mouse driver's interface on interrupt 0x33 with its 3D-device
// extension: function codes, register conventions, the reading's word
// order, the device codes and the device's button and hat bits. The
// programs that call the driver and the driver stand-in both take them from
// here.
#pragma once

#include <cstdint>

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
}  // namespace function

// The value of AX after function 0 when a driver is installed.
constexpr std::uint16_t installed = 0xFFFF;

// The axis the sensitivity functions take: the spinner (yaw).
constexpr std::uint16_t sensitivity_axis = 5;
constexpr std::uint16_t max_sensitivity = 400;

// The reading function 0x5301 writes: seven signed words in this order.
enum class ReadingWord : std::uint8_t { x, y, z, pitch, roll, yaw, buttons };
constexpr std::uint32_t reading_words = 7;
constexpr std::uint32_t reading_bytes = 2 * reading_words;

// Device codes function 0x53C3 reports.
constexpr std::uint16_t code_other = 32;
constexpr std::uint16_t code_striker = 76;
constexpr std::uint16_t code_gyrox = 77;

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
}  // namespace striker

// Mouse events in the mask of function 12 and in AX of a call of the
// handler it installs.
namespace mouse_event {
constexpr std::uint16_t moved = 0x01;
constexpr std::uint16_t left_pressed = 0x02;
constexpr std::uint16_t left_released = 0x04;
constexpr std::uint16_t right_pressed = 0x08;
constexpr std::uint16_t right_released = 0x10;
}  // namespace mouse_event

// The mouse buttons in BX of function 3 and of an event.
namespace mouse_button {
constexpr std::uint16_t left = 0x01;
constexpr std::uint16_t right = 0x02;
}  // namespace mouse_button

}  // namespace base::driver
