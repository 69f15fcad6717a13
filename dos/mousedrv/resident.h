// MOUSEDRV's resident part: the INT 33h handler with the simulated device,
// the readings it follows, and its answer to a later MOUSEDRV that looks
// for it or unloads it.
#pragma once

#include <cstdint>
#include <vector>

#include "base/driver_protocol.h"
#include "dos/mousedrv/gameport.h"
#include "dos/runtime/interrupts.h"

namespace mousedrv {

// MOUSEDRV's own function: AX = installed_answer, BX = its PSP, CX:DX
// what vector 0x33 held before it, ES:DI its entry.
inline constexpr std::uint16_t identify_function = 0x53FE;
inline constexpr std::uint16_t installed_answer = 0x4D44;

struct DeviceSetup {
    std::uint16_t device_code = 0;  // 0: no 3D device
    std::uint16_t sensitivity = base::driver::default_sensitivity;
    std::vector<base::driver::Reading> readings;  // followed by 0x5301
    bool gameport = false;                        // each 0x5301 reads the gameport
    GameportCalibration calibration = default_calibration();
};

class Resident final : public dos::InterruptHandler {
  public:
    explicit Resident(DeviceSetup setup) : setup_(std::move(setup)) {}
    dos::InterruptAction on_interrupt(dos::Registers& regs) override;

    // Where it is and what it chains to, for identify_function.
    void placed(dos::FarPointer entry, dos::FarPointer previous) {
        entry_ = entry;
        previous_ = previous;
    }

  private:
    void write_reading(dos::FarPointer to);
    void write_static_data(dos::FarPointer to) const;

    DeviceSetup setup_;
    std::size_t next_reading_ = 0;
    base::driver::Reading reading_;
    std::uint16_t button_bits_[4] = {1, 2, 4, 8};
    std::uint16_t event_mask_ = 0;
    dos::FarPointer event_entry_;
    dos::FarPointer entry_;
    dos::FarPointer previous_;
};

}  // namespace mousedrv
