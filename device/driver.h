// The programs' view of the device driver on interrupt 0x33.
#pragma once

#include <cstdint>

#include "base/driver_protocol.h"

namespace device {

// The device's reading, by the name the system code gives it.
using DeviceReading = base::driver::Reading;

enum class DeviceKind : std::int16_t { none = 0, striker = 1, gyrox = 2 };

// Which device codes a program accepts from device_code().
enum class KnownCodes { launcher /* 32, 76, 77 */, panel /* 32, 76 */ };

// Reads the device once. Handlers get one of these so tests can script it.
class DeviceReader {
  public:
    virtual ~DeviceReader() = default;
    virtual DeviceReading read() = 0;
};

// Driver and device present (remembers a success).
bool device_present();
// The first known code the driver reports for BX = 1, then BX = 2; else 0.
std::uint16_t device_code(KnownCodes known);
// The first code the driver reports for BX = 1, then BX = 2, known or not;
// 0 when it reports none.
std::uint16_t reported_device_code();
// Function 0x5301 into a record in machine memory; `with_bx0` as the launchers do.
DeviceReading read_device(bool with_bx0 = true);
void set_spinner_sensitivity(std::uint16_t sensitivity);
std::uint16_t get_spinner_sensitivity();
void set_button_bit(std::uint16_t button, std::uint16_t bit);
std::uint16_t get_button_bit(std::uint16_t button);
// Function 3: the pointer's buttons (0x01 left, 0x02 right) and position in
// screen pixels. All zero when no driver answers. The one pointer reading of
// the system: the screen toolkit's pointer sources give it too.
struct MouseReading {
    std::uint16_t buttons = 0;
    std::int16_t x = 0, y = 0;
};
MouseReading read_mouse();
// Function 12: mask and far entry (segment:offset); mask 0 removes.
void set_event_handler(std::uint16_t mask, std::uint16_t segment, std::uint16_t offset);
// After a program's own "driver not installed" or "device not found" text:
// one line on standard error saying how to load the driver for this machine.
void advise_on_missing_driver(bool driver_present);
// Removes the event handler (function 12, mask 0) and forgets the presence.
void release_device();
// Forgets the presence without a driver call, as the launcher releases.
void forget_device();

// The reader the launchers use: read_device through the driver.
class DriverReader final : public DeviceReader {
  public:
    DeviceReading read() override;
};

}  // namespace device
