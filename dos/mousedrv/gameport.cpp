#include "dos/mousedrv/gameport.h"

#include <algorithm>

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

base::driver::Reading gameport_reading(const GameportSample& sample,
                                       const GameportCalibration& calibration) {
    base::driver::Reading reading;
    for (std::size_t a = 0; a < gameport_axes; ++a) {
        const AxisCalibration& axis = calibration[a];
        reading[axis_words[a].word] =
            word_value(position(sample.axes[a], axis), axis_words[a], axis.dead_zone_percent);
    }
    std::uint16_t bits = 0;
    for (std::size_t b = 0; b < gameport_buttons; ++b)
        if ((sample.pressed >> b & 1) != 0)
            bits = static_cast<std::uint16_t>(bits | button_bits[b]);
    reading.buttons = static_cast<std::int16_t>(bits);
    return reading;
}

}  // namespace mousedrv
