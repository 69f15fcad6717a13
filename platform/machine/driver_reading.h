// What the driver stand-ins (the host's and MOUSEDRV.COM) make of the
// device's reading before they report it: the spinner scaled by the
// sensitivity and the Striker's buttons mapped to their button numbers.
#pragma once

#include <cstdint>

#include "base/driver_protocol.h"

namespace platform::mousedrv {

// The yaw the driver reports for a device yaw: yaw × sensitivity / 100,
// truncated toward zero and held to the 16-bit range.
std::int16_t scaled_yaw(std::int16_t device_yaw, std::uint16_t sensitivity);

// The buttons word the driver reports for the device's `raw` one: for the
// Vorlan Striker, physical button p (Trigger, Top, Thumb, Middle) reports
// the bit of the button numbered by its mask button_bits[p] (1 << n); the
// fifth button, the hat and other devices' bits pass through.
std::uint16_t reported_buttons(std::uint16_t raw, std::uint16_t device_code,
                               const std::uint16_t (&button_bits)[4]);

// The reading the driver reports for the device's: its yaw scaled and its
// buttons mapped as above, the other words as they are.
base::driver::Reading reported_reading(const base::driver::Reading& device,
                                       std::uint16_t sensitivity, std::uint16_t device_code,
                                       const std::uint16_t (&button_bits)[4]);

// A button mask: one of the bits 1, 2, 4 and 8.
bool is_single_bit(std::uint16_t bits);

}  // namespace platform::mousedrv
