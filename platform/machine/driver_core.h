// The driver's functions on interrupt 0x33 as both driver stand-ins serve
// them (the host's resident driver and MOUSEDRV.COM): the state a loaded
// driver keeps, the dispatch over a register record, the records written
// to the caller's memory at ES:DX and the call of an installed event
// handler. Each driver adds its residency, what it chains to and the
// device's source (DriverSide).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <type_traits>

#include "base/driver_protocol.h"
#include "platform/machine/driver_reading.h"

namespace platform::mousedrv {

// The registers of a call, as both drivers' own records lay them out
// (machine::Registers, dos::Registers): a driver passes its record across
// by its bytes, with_core_registers.
struct CoreRegisters {
    std::uint16_t ax = 0, bx = 0, cx = 0, dx = 0, si = 0, di = 0, bp = 0, ds = 0, es = 0, flags = 0;
};

// Runs `serve` on a CoreRegisters copy of `regs`, and gives the registers
// back when it returns true.
template <typename DriverRegisters, typename Serve>
bool with_core_registers(DriverRegisters& regs, Serve serve) {
    static_assert(sizeof(DriverRegisters) == sizeof(CoreRegisters) &&
                  std::is_trivially_copyable_v<DriverRegisters>);
    static_assert(offsetof(DriverRegisters, si) == offsetof(CoreRegisters, si) &&
                  offsetof(DriverRegisters, es) == offsetof(CoreRegisters, es) &&
                  offsetof(DriverRegisters, flags) == offsetof(CoreRegisters, flags));
    CoreRegisters core;
    std::memcpy(static_cast<void*>(&core), &regs, sizeof core);
    if (!serve(core))
        return false;
    std::memcpy(static_cast<void*>(&regs), &core, sizeof core);
    return true;
}

struct FarAddress {
    std::uint16_t segment = 0;
    std::uint16_t offset = 0;
    constexpr std::uint32_t linear() const { return (std::uint32_t{segment} << 4) + offset; }
    constexpr bool is_null() const { return segment == 0 && offset == 0; }
    friend constexpr bool operator==(FarAddress, FarAddress) = default;
};

// What a loaded driver keeps, a plain record (the host's lives in its
// machine's memory, which the processes share).
struct CoreState {
    std::uint16_t device_code = 0;  // 0: no 3D device
    std::uint16_t sensitivity = base::driver::default_sensitivity;
    std::uint16_t button_bits[4] = {1, 2, 4, 8};
    base::driver::Reading reading;  // the device's current reading, before it is reported
    std::uint16_t event_mask = 0;
    FarAddress event_entry;  // null: no event handler
};

// The pointer position and buttons function 3 reports.
struct MouseState {
    std::uint16_t buttons = 0;  // 0x01 left, 0x02 right
    std::int16_t x = 0, y = 0;  // framebuffer pixels
};

// What a driver gives the core.
class DriverSide {
  public:
    // Writes `bytes` into the caller's memory at `to`.
    virtual void write_caller_memory(FarAddress to, std::span<const std::uint8_t> bytes) = 0;
    // Function 0x5301: brings the device's reading up to date from the
    // driver's source (the next of a sequence, the gameport); a device that
    // does not move leaves it as it is.
    virtual void take_reading(base::driver::Reading& reading) = 0;
    // Function 3: the pointer of the mouse the driver stands in front of;
    // nullopt passes the call on to the handler before the driver.
    virtual std::optional<MouseState> pointer() = 0;
    // Function 0x53D0: the gamepad behind the device.
    virtual base::driver::PadState pad() = 0;

  protected:
    ~DriverSide() = default;
};

enum class CoreOutcome : std::uint8_t { served, chain };

// The dispatch, and the readings it has served (function 0x5301) in the
// process or program it runs in.
class DriverCore {
  public:
    // Serves the function in regs.ax on `state`. chain: a function the core
    // does not know, or function 3 without a pointer of the driver's own,
    // goes on to the handler before the driver, registers as they came.
    CoreOutcome call(CoreState& state, CoreRegisters& regs, DriverSide& side);
    std::uint64_t readings_served() const { return readings_served_; }
    // The reading function 0x5301 reported last.
    const base::driver::Reading& last_reported() const { return last_reported_; }

  private:
    std::uint64_t readings_served_ = 0;
    base::driver::Reading last_reported_;
};

// The reading function 0x5301 reports for the state's device reading.
inline base::driver::Reading reported_reading(const CoreState& state) {
    return reported_reading(state.reading, state.sensitivity, state.device_code, state.button_bits);
}

// The record an extended event hands over (segment SI, offset 0): the
// reported reading's seven words, and 0 at byte 14.
inline constexpr std::uint32_t event_record_bytes = 16;
std::array<std::uint8_t, event_record_bytes> event_record(const base::driver::Reading& reported);

// Whether the installed event handler is called for `events`: one is
// installed and its mask takes any of them. The driver far-calls it with AX
// the events, BX the buttons, CX and DX the position (the device's events:
// the buttons pressed and released), and for an extended event SI the
// segment of its record, DI 0.
inline bool takes_events(const CoreState& state, std::uint16_t events) {
    return (state.event_mask & events) != 0 && !state.event_entry.is_null();
}

// The device's events between two readings as reported: device_moved when
// an axis word changed, device_pressed and device_released for the buttons.
std::uint16_t device_events(const base::driver::Reading& before,
                            const base::driver::Reading& after);

}  // namespace platform::mousedrv
