#include "dos/mousedrv/resident.h"

#include <array>
#include <optional>

#include "base/driver_protocol.h"
#include "dos/runtime/far_memory.h"
#include "dos/runtime/program.h"
#include "platform/machine/driver_reading.h"

namespace mousedrv {
namespace {

namespace function = base::driver::function;
using dos::InterruptAction;

constexpr std::uint16_t mouse_buttons = 2;
constexpr std::uint16_t not_there = 0xFFFF;

dos::FarPointer es_dx(const dos::Registers& regs) {
    return {regs.dx, regs.es};
}

}  // namespace

void Resident::write_reading(dos::FarPointer to) {
    // The BIOS's joystick service is sampled at the call: it needs no
    // timing loop, so a game's poll does not wait on it. A gameport that
    // stops answering leaves the last reading.
    if (setup_.gameport) {
        if (const std::optional<GameportSample> sample = read_gameport())
            reading_ = gameport_reading(*sample, setup_.calibration);
    } else if (!setup_.readings.empty()) {
        reading_ = setup_.readings[next_reading_];
        if (next_reading_ + 1 < setup_.readings.size())
            ++next_reading_;
    }
    const base::driver::Reading reported = platform::mousedrv::reported_reading(
        reading_, setup_.sensitivity, setup_.device_code, button_bits_);
    std::array<std::uint8_t, base::driver::reading_bytes> bytes{};
    for (const auto word : base::driver::reading_word_order) {
        const auto value = static_cast<std::uint16_t>(reported[word]);
        const std::uint32_t at = base::driver::reading_offset(word);
        bytes[at] = static_cast<std::uint8_t>(value);
        bytes[at + 1] = static_cast<std::uint8_t>(value >> 8);
    }
    dos::copy_to_far(to, bytes.data(), bytes.size());
}

void Resident::write_static_data(dos::FarPointer to) const {
    const std::uint16_t code = setup_.device_code;
    const std::array<std::uint8_t, 10> data = {static_cast<std::uint8_t>(code != 0 ? 1 : 0),
                                               static_cast<std::uint8_t>(code & 0xFF),
                                               static_cast<std::uint8_t>(code >> 8),
                                               1,  // driver version 1.0
                                               0,
                                               base::driver::reading_words,
                                               0,
                                               0,
                                               0,
                                               0};
    dos::copy_to_far(to, data.data(), data.size());
}

InterruptAction Resident::on_interrupt(dos::Registers& regs) {
    switch (regs.ax) {
        case function::reset:
            regs.ax = base::driver::installed;
            regs.bx = mouse_buttons;
            return InterruptAction::served;
        case function::mouse_state:
            // The pointer is the mouse driver's before this one, if there is one.
            if (!previous_.is_null())
                return InterruptAction::chain;
            regs.bx = regs.cx = regs.dx = 0;
            return InterruptAction::served;
        case function::event_handler:
            event_mask_ = regs.cx;
            event_entry_ = regs.cx == 0 ? dos::FarPointer{} : es_dx(regs);
            return InterruptAction::served;
        case function::device_check:
            regs.ax = 1;
            write_static_data(es_dx(regs));
            return InterruptAction::served;
        case function::device_code:  // only device 1 is there
            if (regs.bx == 1 && setup_.device_code != 0) {
                regs.ax = 0;
                regs.bx = setup_.device_code;
            } else {
                regs.ax = not_there;
                regs.bx = 0;
            }
            return InterruptAction::served;
        case function::read_device:
            write_reading(es_dx(regs));
            return InterruptAction::served;
        case function::read_pad:  // the device is simulated: no gamepad behind it
            regs.ax = base::driver::pad::none;
            regs.bx = regs.cx = 0;
            return InterruptAction::served;
        case function::set_sensitivity:
            if (regs.cx == base::driver::sensitivity_axis &&
                regs.bx <= base::driver::max_sensitivity)
                setup_.sensitivity = regs.bx;
            return InterruptAction::served;
        case function::get_sensitivity:
            if (regs.bx == base::driver::sensitivity_axis)
                regs.bx = setup_.sensitivity;
            return InterruptAction::served;
        case function::set_button_bit:
            if (regs.cx < 4 && platform::mousedrv::is_single_bit(regs.bx))
                button_bits_[regs.cx] = regs.bx;
            return InterruptAction::served;
        case function::get_button_bit:
            if (regs.bx < 4)
                regs.bx = button_bits_[regs.bx];
            return InterruptAction::served;
        case identify_function:
            regs.ax = installed_answer;
            regs.bx = dos::psp_segment();
            regs.cx = previous_.segment;
            regs.dx = previous_.offset;
            regs.es = entry_.segment;
            regs.di = entry_.offset;
            return InterruptAction::served;
        default:
            return InterruptAction::chain;
    }
}

}  // namespace mousedrv
