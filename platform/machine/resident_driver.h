// Loading, unloading and inspecting the resident driver stand-in on
// interrupt 0x33, as the `mousedrv` command does.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/driver_protocol.h"
#include "platform/dos/byte_stream.h"
#include "platform/machine/driver_host.h"
#include "platform/machine/driver_reading.h"
#include "platform/machine/driver_settings.h"
#include "platform/machine/machine.h"
#include "platform/machine/reading_setting.h"

namespace platform::mousedrv {

// The most readings a load stores for function 0x5301 to step through:
// about two minutes of a game reading once a tic, 35 times a second.
constexpr std::size_t max_sequence_readings = 4096;

struct DriverStatus {
    bool loaded = false;
    std::uint16_t device_code = 0;  // 0: no VEXIS device
    std::uint16_t sensitivity = base::driver::default_sensitivity;
    std::uint16_t button_bits[4] = {1, 2, 4, 8};
    base::driver::Reading reading;  // as set
    std::uint16_t event_mask = 0;
    machine::FarPtr event_entry;
    bool source_running = false;  // a host controller source writes the reading
    std::uint32_t source_pid = 0;
    std::string source_name;             // its controller, "" while none is connected
    std::string source_section;          // the section it maps it by, "" while none is
    std::uint16_t sensitivity_sets = 0;  // calls of 0x5371 since loading
    std::uint16_t button_sets = 0;       // calls of 0x5374 since loading
    std::size_t sequence_readings = 0;   // readings stored for 0x5301, 0: none
    std::size_t sequence_next = 0;       // the index the next call of 0x5301 returns
    base::driver::PadState pad;          // what function 0x53D0 gives
    std::uint32_t pad_calls = 0;         // calls of 0x53D0 since loading
};

// The settings of "%CMOUSE%\mousedrv.ini" (driver_settings.h), with a
// warning when the CMOUSE directory is not there.
DriverSettings read_driver_settings();

// Gives `take` each line of one section of "%CMOUSE%\mousedrv.ini" as
// take_driver_ini_section (driver_settings.h) reads it from a stream.
// Nothing is taken when there is no such file.
void take_driver_ini_section(std::string_view header, const IniLineTaker& take);
// The section's lines from the contents of a mousedrv.ini, and the settings
// they give.
std::vector<std::string> driver_ini_section(std::string_view contents, std::string_view header);
DriverSettings driver_settings_from_text(std::string_view contents);

// Points vector 0x33 at the driver with a device of `device_code` (0: none)
// and the settings of mousedrv.ini. Loading again replaces the device and
// rereads the settings; a host controller source that ran is ended, so the
// simulated device serves again.
// With `readings` (at most max_sequence_readings are kept), each call of
// function 0x5301 takes the next of them as the device's reading, the last
// one repeating; without, a sequence stored before ends.
// The warnings of reading the settings go to `warnings` when given.
void load(machine::Machine& machine, std::uint16_t device_code,
          std::span<const base::driver::Reading> readings = {},
          std::vector<std::string>* warnings = nullptr);
// Ends the host controller source if one runs (waiting briefly for it) and
// leaves a neutral reading; load and unload do this themselves.
void stop_source(machine::Machine& machine);
// Puts vector 0x33 back as it was before loading. False when not loaded.
bool unload(machine::Machine& machine);
DriverStatus status(machine::Machine& machine);

}  // namespace platform::mousedrv
