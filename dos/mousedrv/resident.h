// MOUSEDRV's resident part: the INT 33h handler, the driver core with the
// simulated device, the readings it follows or the gameport, and its answer
// to a later MOUSEDRV that looks for it or unloads it. It lives in the
// resident objects of MOUSEDRV's build and keeps nothing on the heap: going
// resident gives DOS back the transient part with the heap.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "base/driver_protocol.h"
#include "dos/mousedrv/gameport.h"
#include "dos/runtime/interrupts.h"
#include "dos/runtime/program.h"
#include "platform/machine/driver_core.h"

namespace mousedrv {

// MOUSEDRV's own function: AX = installed_answer, BX = its PSP, CX:DX
// what vector 0x33 held before it, ES:DI its entry.
inline constexpr std::uint16_t identify_function = 0x53FE;
inline constexpr std::uint16_t installed_answer = 0x4D44;

struct DeviceSetup {
    std::uint16_t device_code = 0;  // 0: no 3D device
    std::uint16_t sensitivity = base::driver::default_sensitivity;
    std::span<const base::driver::Reading> readings;  // followed by 0x5301
    bool gameport = false;                            // each 0x5301 reads the gameport
    GameportSettings gameport_settings;
    std::uint16_t button_bits[4] = {1, 2, 4, 8};  // the Striker's buttons' numbers
};

class Resident final : private platform::mousedrv::DriverSide, public dos::InterruptHandler {
  public:
    void set_up(const DeviceSetup& setup) {
        setup_ = setup;
        state_.device_code = setup_.device_code;
        state_.sensitivity = setup_.sensitivity;
        for (std::size_t i = 0; i < 4; ++i) state_.button_bits[i] = setup_.button_bits[i];
    }
    dos::InterruptAction on_interrupt(dos::Registers& regs) override;

    // Where it is and what it chains to, for identify_function.
    void placed(dos::FarPointer entry, dos::FarPointer previous) {
        entry_ = entry;
        previous_ = previous;
        psp_ = dos::psp_segment();
    }

  private:
    void write_caller_memory(platform::mousedrv::FarAddress to,
                             std::span<const std::uint8_t> bytes) override;
    void take_reading(base::driver::Reading& reading) override;
    std::optional<platform::mousedrv::MouseState> pointer() override;
    base::driver::PadState pad() override { return {}; }
    void raise_device_events();

    DeviceSetup setup_;
    std::size_t next_reading_ = 0;
    platform::mousedrv::CoreState state_;
    platform::mousedrv::DriverCore core_;
    // The reading 0x5301 reported last, which the device's events compare
    // the next one with; true while the event handler runs.
    base::driver::Reading last_reported_;
    bool in_handler_ = false;
    dos::FarPointer entry_;
    dos::FarPointer previous_;
    std::uint16_t psp_ = 0;
};

// The one resident driver, in the resident part's data.
extern Resident resident;

// The stack the driver's entry runs on, in the resident part: room for the
// driver's calls and for an event handler it calls, which may call it again.
inline constexpr std::size_t entry_stack_bytes = 1536;
extern std::array<std::byte, entry_stack_bytes> entry_stack;

// Where readings loaded from a file stay: the resident part's end, over the
// transient code once the program goes resident.
std::span<const base::driver::Reading> resident_readings(std::size_t count);

// Ends the program resident: copies `readings` (read into the heap) to
// resident_readings(readings.size()) and keeps the resident part with them.
// What is printed must have been flushed.
[[noreturn]] void stay_resident(std::span<const base::driver::Reading> readings,
                                std::uint8_t status);

}  // namespace mousedrv
