#include "dos/mousedrv/resident.h"

#include <optional>

#include "base/driver_protocol.h"
#include "dos/runtime/far_memory.h"
#include "dos/runtime/program.h"

namespace mousedrv {
namespace {

using dos::InterruptAction;
using platform::mousedrv::CoreOutcome;
using platform::mousedrv::CoreRegisters;

}  // namespace

void Resident::write_caller_memory(platform::mousedrv::FarAddress to,
                                   std::span<const std::uint8_t> bytes) {
    dos::copy_to_far({to.offset, to.segment}, bytes.data(), bytes.size());
}

void Resident::take_reading(base::driver::Reading& reading) {
    // The BIOS's joystick service is sampled at the call: it needs no
    // timing loop, so a game's poll does not wait on it. A gameport that
    // stops answering leaves the last reading.
    if (setup_.gameport) {
        if (const std::optional<GameportSample> sample = read_gameport())
            reading = gameport_reading(*sample, setup_.calibration);
    } else if (!setup_.readings.empty()) {
        reading = setup_.readings[next_reading_];
        if (next_reading_ + 1 < setup_.readings.size())
            ++next_reading_;
    }
}

std::optional<platform::mousedrv::MouseState> Resident::pointer() {
    // The pointer is the mouse driver's before this one, if there is one.
    if (!previous_.is_null())
        return std::nullopt;
    return platform::mousedrv::MouseState{};
}

InterruptAction Resident::on_interrupt(dos::Registers& regs) {
    if (regs.ax == identify_function) {
        regs.ax = installed_answer;
        regs.bx = dos::psp_segment();
        regs.cx = previous_.segment;
        regs.dx = previous_.offset;
        regs.es = entry_.segment;
        regs.di = entry_.offset;
        return InterruptAction::served;
    }
    const bool served = platform::mousedrv::with_core_registers(regs, [&](CoreRegisters& core) {
        return core_.call(state_, core, *this) == CoreOutcome::served;
    });
    if (!served)
        return InterruptAction::chain;
    return InterruptAction::served;
}

}  // namespace mousedrv
