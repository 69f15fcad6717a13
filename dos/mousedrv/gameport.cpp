#include "dos/mousedrv/gameport.h"

#include <algorithm>

#include "dos/runtime/interrupts.h"
#include "dos/runtime/program.h"

namespace mousedrv {
namespace {

constexpr std::uint8_t bios_services = 0x15;
constexpr std::uint8_t joystick_service = 0x84;
constexpr std::uint16_t read_buttons = 0;
constexpr std::uint16_t read_axes = 1;

using platform::mousedrv::axis_full;
constexpr std::size_t max_buttons = 6;  // the ch stick's

// The value as a position from -axis_full to axis_full by its calibration.
std::int32_t position(std::uint16_t value, const AxisCalibration& axis) {
    const std::int32_t from_centre = std::int32_t{value} - axis.centre;
    const std::int32_t half =
        from_centre >= 0 ? std::int32_t{axis.maximum} - axis.centre : axis.centre - axis.minimum;
    if (half <= 0)
        return 0;
    return std::clamp(from_centre * axis_full / half, -axis_full, axis_full);
}

// SDL's hat bits, as the host's controllers give them.
constexpr std::uint8_t hat_up = 0x01;
constexpr std::uint8_t hat_right = 0x02;
constexpr std::uint8_t hat_down = 0x04;
constexpr std::uint8_t hat_left = 0x08;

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

// A sample as the mapping reads it: the calibrated axes, the type's buttons
// and hat.
class GameportInputs final : public platform::mousedrv::ControllerInputs {
  public:
    GameportInputs(const GameportSample& sample, const GameportSettings& settings)
        : sample_(sample), settings_(settings), controls_(gameport_controls(sample, settings)) {}
    std::int32_t axis(bool, int number, std::int32_t absent) const override {
        if (number < 0 || number >= static_cast<int>(gameport_axes))
            return absent;
        const auto a = static_cast<std::size_t>(number);
        return position(sample_.axes[a], settings_.calibration[a]);
    }
    bool button(bool, int number) const override {
        return number >= 0 && number < static_cast<int>(max_buttons) &&
               (controls_.buttons >> number & 1) != 0;
    }
    std::uint8_t hat(bool, int number) const override { return number == 0 ? controls_.hat : 0; }

  private:
    const GameportSample& sample_;
    const GameportSettings& settings_;
    GameportControls controls_;
};

}  // namespace

// Resident: the resident driver's settings are made with it at start-up.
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
            return {sample.pressed,
                    fcs_hat(sample.axes[stick2_y_axis], settings.calibration[stick2_y_axis])};
        case JoystickType::four_axis:
            break;
    }
    return {sample.pressed, 0};
}

base::driver::Reading gameport_reading(const GameportSample& sample,
                                       const GameportSettings& settings) {
    return platform::mousedrv::linear_reading(GameportInputs(sample, settings), settings.mapping);
}

}  // namespace mousedrv
