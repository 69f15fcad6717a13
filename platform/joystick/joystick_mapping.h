// How a host game controller's axes, buttons and hats become the driver's
// seven-word reading. Pure functions over plain records, so that the mapping
// can be tested without SDL or hardware.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/driver_protocol.h"
#include "platform/machine/controller_mapping.h"

namespace platform::joystick {

// The mapping's records and its evaluation, which MOUSEDRV's gameport
// source shares.
using platform::mousedrv::axis_index;
using platform::mousedrv::axis_key_names;
using platform::mousedrv::axis_word_count;
using platform::mousedrv::AxisMap;
using platform::mousedrv::ButtonMap;

// SDL's named game-controller inputs, in SDL's own order.
enum class PadAxis { left_x, left_y, right_x, right_y, left_trigger, right_trigger, count };
enum class PadButton {
    a,
    b,
    x,
    y,
    back,
    guide,
    start,
    left_stick,
    right_stick,
    left_shoulder,
    right_shoulder,
    dpad_up,
    dpad_down,
    dpad_left,
    dpad_right,
    count
};

// What the controller reports, as SDL gives it: axes -32768..32767, buttons
// 0/1, hats as SDL hat bits (1 up, 2 right, 4 down, 8 left). A controller
// read through SDL's game-controller API also gives its named inputs, by
// PadAxis and PadButton; its triggers are rescaled to rest at -32768, as a
// raw trigger axis does.
struct RawState {
    std::vector<std::int16_t> axes;
    std::vector<std::uint8_t> buttons;
    std::vector<std::uint8_t> hats;
    std::vector<std::int16_t> pad_axes;
    std::vector<std::uint8_t> pad_buttons;
};

// game_controller: a gamepad SDL knows as a game controller, mapped by its
// named inputs so that every known gamepad maps the same; gamepad: SDL's raw
// numbers as an Xbox-style pad gives them on Linux; flight_stick: raw numbers.
enum class Layout { flight_stick, gamepad, game_controller };
enum class Device { striker, gyrox };

// The sticks whose words can be shaped together: the words each stick
// feeds by default, by axis_index (-1: none), whatever axes the keys make
// them read. The Striker's left stick feeds Roll and Pitch, its right stick
// only Yaw (the spinner); the Gyrox 2's left stick X and Y, its right Yaw
// and Pitch.
enum class Stick { left, right, count };
constexpr std::size_t stick_count = static_cast<std::size_t>(Stick::count);
struct StickWords {
    int horizontal = -1, vertical = -1;
};

// How the stick words answer their sticks' travel, before the reading is
// formed. The defaults give each word its own dead zone and a straight line
// from it to full deflection.
struct Response {
    // -1: the stick's words keep their own dead zones (AxisMap's); 0 to 90:
    // a dead zone of that percent of the stick's travel, a circle over its
    // pair of words, in place of theirs.
    std::array<int, stick_count> radial_dead_zone_percent{-1, -1};
    int outer_dead_zone_percent = 100;    // the travel at which a word is at full deflection
    int curve_exponent_hundredths = 100;  // the power of the travel past the dead zone; 100: linear
};

// The shared mapping (its axes, hat and buttons) and the host's shaping of
// its sticks. The named inputs are PadAxis and PadButton values.
struct Mapping : platform::mousedrv::ControllerMapping {
    std::array<StickWords, stick_count> sticks{};
    Response response;
};

// The [HostJoystick] section, or a controller's profile: its key/value
// lines in file order.
using Section = std::vector<std::pair<std::string, std::string>>;
// The header of the section for controllers without a profile of their own.
inline constexpr std::string_view default_section_header = "[HostJoystick]";

// The section's Layout key: "stick" or "gamepad" force one (both by raw
// numbers, also for a game controller); anything else (or no key) leaves
// `detected`.
Layout layout_from(const Section& section, Layout detected);

// The defaults for the layout and device, with the section's keys applied.
// Unknown keys and bad values are ignored. With the game-controller layout,
// an axis key of a word (its Axis or MinusAxis) makes that word read raw
// axes, the other of the two taking the gamepad layout's default; a button
// key or the Hat key likewise gives a raw button or hat.
Mapping make_mapping(Layout layout, Device device, const Section& section);

// The reading for the controller's state, the stick words shaped by the
// mapping's response; a disconnected controller is mapped from an empty
// state, which gives the neutral reading (all 0).
base::driver::Reading map_reading(const RawState& state, const Mapping& mapping);

// Key/value lines of the section headed "[HostJoystick]" in
// "%CMOUSE%\mousedrv.ini", empty when there is none, read as the driver
// reads its own (mousedrv::take_driver_ini_section). The section runs to the
// first blank line or the next section's header; lines without '=' and
// lines starting with ';' are skipped.
Section read_section();
// The same section from the contents of a mousedrv.ini.
Section section_from_text(std::string_view contents);

// The section a controller's mapping comes from: the profile of the
// `instance`th connected controller with `guid` (profile_section_name's),
// else the default [HostJoystick]. A profile replaces the default whole. A
// profile's header with no line under it (not even the comment naming the
// controller) counts as none.
struct ControllerSection {
    std::string header;  // as in the file, "[HostJoystick]" for the default
    Section keys;
};
ControllerSection read_controller_section(std::string_view guid, int instance);
// The same from the contents of a mousedrv.ini.
ControllerSection controller_section_from_text(std::string_view contents, std::string_view guid,
                                               int instance);

// One line for each of the section's keys that no mapping knows and each
// value a key cannot use (the mapping keeps that key's default), naming the
// section by `header` and the line as written.
std::vector<std::string> section_warnings(const Section& section,
                                          std::string_view header = default_section_header);

}  // namespace platform::joystick
