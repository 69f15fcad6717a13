#include "dos/mousedrv/gameport.h"

#include <algorithm>

#include "base/text.h"

#include "dos/runtime/interrupts.h"
#include "dos/runtime/program.h"

namespace mousedrv {
namespace {

namespace striker = base::driver::striker;
using base::driver::ReadingWord;

constexpr std::uint8_t bios_services = 0x15;
constexpr std::uint8_t joystick_service = 0x84;
constexpr std::uint16_t read_buttons = 0;
constexpr std::uint16_t read_axes = 1;

// An axis's travel either way, as the host's SDL axes give it.
constexpr std::int32_t axis_full = 32767;

using striker::spinner_full;
using striker::stick_full;
using striker::throttle_high;
using striker::throttle_low;

struct AxisWord {
    ReadingWord word;
    bool negate;  // the Striker's roll and yaw grow to the left, the throttle pushed up
    std::int16_t low, high;
};
constexpr std::array<AxisWord, gameport_axes> axis_words = {{
    {ReadingWord::roll, true, -stick_full, stick_full},
    {ReadingWord::pitch, false, -stick_full, stick_full},
    {ReadingWord::yaw, true, -spinner_full, spinner_full},
    {ReadingWord::z, true, throttle_low, throttle_high},
}};
constexpr std::array<std::uint16_t, gameport_buttons> button_bits = {
    striker::trigger, striker::top, striker::thumb, striker::middle};

// SDL's hat bits, as the host's controllers give them.
constexpr std::uint8_t hat_up = 0x01;
constexpr std::uint8_t hat_right = 0x02;
constexpr std::uint8_t hat_down = 0x04;
constexpr std::uint8_t hat_left = 0x08;
constexpr std::size_t stick2_y = 3;

// The ch stick's codes on the four button lines (bit n: line n held), by
// code: one button of six, or the hat, which wins over a button.
constexpr std::array<GameportControls, 16> ch_codes = {{
    {},              // 0
    {0x01, 0},       // 1: button 0
    {0x02, 0},       // 2: button 1
    {0, hat_left},   // 3
    {0x04, 0},       // 4: button 2
    {0x10, 0},       // 5: button 4
    {},              // 6
    {0, hat_down},   // 7
    {0x08, 0},       // 8: button 3
    {0x20, 0},       // 9: button 5
    {},              // A
    {0, hat_right},  // B
    {},              // C
    {},              // D
    {},              // E
    {0, hat_up},     // F
}};

// The fcs stick's hat from stick 2's Y: up at its lowest, then right, down
// and left a quarter of its travel apart, at rest at its highest.
std::uint8_t fcs_hat(std::uint16_t value, const AxisCalibration& axis) {
    constexpr std::array<std::uint8_t, 5> positions = {hat_up, hat_right, hat_down, hat_left, 0};
    const std::int32_t span = std::max(std::int32_t{axis.maximum} - axis.minimum, std::int32_t{1});
    const std::int32_t eighths =
        std::max(std::int32_t{value} - axis.minimum, std::int32_t{0}) * 8 / span;
    return positions[static_cast<std::size_t>(std::min((eighths + 1) / 2, std::int32_t{4}))];
}

std::uint16_t striker_hat(std::uint8_t hat) {
    std::uint16_t bits = 0;
    if ((hat & hat_up) != 0)
        bits |= striker::hat_north;
    if ((hat & hat_right) != 0)
        bits |= striker::hat_east;
    if ((hat & hat_down) != 0)
        bits |= striker::hat_south;
    if ((hat & hat_left) != 0)
        bits |= striker::hat_west;
    return bits;
}

// The value as a position from -axis_full to axis_full by its calibration.
std::int32_t position(std::uint16_t value, const AxisCalibration& axis) {
    const std::int32_t from_centre = std::int32_t{value} - axis.centre;
    const std::int32_t half =
        from_centre >= 0 ? std::int32_t{axis.maximum} - axis.centre : axis.centre - axis.minimum;
    if (half <= 0)
        return 0;
    return std::clamp(from_centre * axis_full / half, -axis_full, axis_full);
}

// The word for a position past the dead zone, scaled to the word's range.
std::int16_t word_value(std::int32_t value, const AxisWord& to, std::uint16_t dead_zone_percent) {
    if (to.negate)
        value = -value;
    const std::int32_t dead = axis_full * dead_zone_percent / 100;
    const std::int32_t magnitude = (value < 0 ? -value : value) - dead;
    if (magnitude <= 0)
        return 0;
    const std::int32_t span = axis_full - dead;
    const std::int32_t out =
        value > 0 ? magnitude * to.high / span : -(magnitude * -std::int32_t{to.low} / span);
    return static_cast<std::int16_t>(out);
}

}  // namespace

std::optional<JoystickType> joystick_type_named(std::string_view name) {
    for (const JoystickTypeName& named : joystick_type_names)
        if (base::equals_ignoring_case(name, named.name))
            return named.type;
    return std::nullopt;
}

const char* joystick_type_name(JoystickType type) {
    for (const JoystickTypeName& named : joystick_type_names)
        if (named.type == type)
            return named.name;
    return "";
}

GameportCalibration default_calibration() {
    GameportCalibration calibration{};
    calibration[2].dead_zone_percent = 10;  // the spinner, as the host's
    return calibration;
}

std::optional<GameportSample> read_gameport() {
    dos::Registers buttons = dos::program_registers();
    buttons.set_ah(joystick_service);
    buttons.dx = read_buttons;
    dos::raise_interrupt(bios_services, buttons);
    dos::Registers axes = dos::program_registers();
    axes.set_ah(joystick_service);
    axes.dx = read_axes;
    dos::raise_interrupt(bios_services, axes);
    if (buttons.carry() || axes.carry())
        return std::nullopt;
    GameportSample sample;
    sample.axes = {axes.ax, axes.bx, axes.cx, axes.dx};
    // Bits 4 to 7 of AL, a bit clear while its button is down.
    sample.pressed = static_cast<std::uint8_t>(~buttons.al() >> 4 & 0x0F);
    return sample;
}

GameportControls gameport_controls(const GameportSample& sample, const GameportSettings& settings) {
    switch (settings.type) {
        case JoystickType::ch:
            return ch_codes[sample.pressed & 0x0F];
        case JoystickType::fcs:
            return {sample.pressed, fcs_hat(sample.axes[stick2_y], settings.calibration[stick2_y])};
        case JoystickType::four_axis:
            break;
    }
    return {sample.pressed, 0};
}

base::driver::Reading gameport_reading(const GameportSample& sample,
                                       const GameportSettings& settings) {
    base::driver::Reading reading;
    for (std::size_t a = 0; a < gameport_axes; ++a) {
        if (a == stick2_y && settings.type == JoystickType::fcs)
            continue;  // the hat
        const AxisCalibration& axis = settings.calibration[a];
        reading[axis_words[a].word] =
            word_value(position(sample.axes[a], axis), axis_words[a], axis.dead_zone_percent);
    }
    const GameportControls controls = gameport_controls(sample, settings);
    std::uint16_t bits = striker_hat(controls.hat);
    for (std::size_t b = 0; b < gameport_buttons; ++b)
        if ((controls.buttons >> b & 1) != 0)
            bits = static_cast<std::uint16_t>(bits | button_bits[b]);
    reading.buttons = static_cast<std::int16_t>(bits);
    return reading;
}

}  // namespace mousedrv
