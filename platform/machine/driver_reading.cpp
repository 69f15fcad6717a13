/*
 * Turns a device reading into the one to report, without keeping state between calls: the yaw is
 * scaled, and for the Striker the four button bits are rearranged through a table of masks.
 */
#include "platform/machine/driver_reading.h"

#include <algorithm>

#include "base/driver_protocol.h"

namespace platform::mousedrv {
namespace {

namespace striker = base::driver::striker;

// The Striker's four buttons in the order of their button numbers.
constexpr std::uint16_t striker_button_bits[4] = {striker::trigger, striker::top, striker::thumb,
                                                  striker::middle};

// Gives -1 for zero, several bits or a bit above 8, and the caller then reports nothing for that
// button.
int button_number(std::uint16_t mask) {
    for (int n = 0; n < 4; ++n)
        if (mask == (1u << n))
            return n;
    return -1;
}

}  // namespace

std::int16_t scaled_yaw(std::int16_t device_yaw, std::uint16_t sensitivity) {
    // The product needs 32 bits: 20000 at sensitivity 400 gives 80000, which is then held to
    // 32767.
    const std::int32_t scaled = std::int32_t{device_yaw} * std::int32_t{sensitivity} / 100;
    return static_cast<std::int16_t>(std::clamp<std::int32_t>(scaled, -32768, 32767));
}

std::uint16_t reported_buttons(std::uint16_t raw, std::uint16_t device_code,
                               const std::uint16_t (&button_bits)[4]) {
    if (device_code != base::driver::code_striker)
        return raw;
    std::uint16_t out = raw;
    // All four bits are cleared before any is set, and presses are tested in `raw`, so swapped
    // buttons can't disturb each other. With masks {2, 1, 4, 8}, Trigger alone reports Top's bit.
    for (std::uint16_t bit : striker_button_bits) out = static_cast<std::uint16_t>(out & ~bit);
    for (int p = 0; p < 4; ++p) {
        const int n = button_number(button_bits[p]);
        if ((raw & striker_button_bits[p]) != 0 && n >= 0)
            out = static_cast<std::uint16_t>(out | striker_button_bits[n]);
    }
    return out;
}

base::driver::Reading reported_reading(const base::driver::Reading& device,
                                       std::uint16_t sensitivity, std::uint16_t device_code,
                                       const std::uint16_t (&button_bits)[4]) {
    base::driver::Reading reported = device;
    reported.yaw = scaled_yaw(device.yaw, sensitivity);
    reported.buttons = static_cast<std::int16_t>(
        reported_buttons(static_cast<std::uint16_t>(device.buttons), device_code, button_bits));
    return reported;
}

bool is_single_bit(std::uint16_t bits) {
    return bits == 1 || bits == 2 || bits == 4 || bits == 8;
}

}  // namespace platform::mousedrv
