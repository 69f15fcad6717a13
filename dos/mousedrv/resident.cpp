#include "dos/mousedrv/resident.h"

#include <array>
#include <cstring>
#include <optional>

#include "base/driver_protocol.h"
#include "dos/runtime/far_memory.h"
#include "dos/runtime/interrupts.h"
#include "dos/runtime/program.h"

namespace mousedrv {
namespace {

using dos::InterruptAction;
using platform::mousedrv::CoreOutcome;
using platform::mousedrv::CoreRegisters;

// An event's record, segment SI offset 0.
alignas(16) std::array<std::uint8_t, platform::mousedrv::event_record_bytes> event_paragraph;

}  // namespace

extern "C" {
// From the linker script: the resident part's end, where the readings stay.
extern char vs_resident_end[];
}

Resident resident;

alignas(16) std::array<std::byte, entry_stack_bytes> entry_stack;

std::span<const base::driver::Reading> resident_readings(std::size_t count) {
    return {reinterpret_cast<const base::driver::Reading*>(vs_resident_end), count};
}

void stay_resident(std::span<const base::driver::Reading> readings, std::uint8_t status) {
    const std::size_t bytes = readings.size_bytes();
    std::memmove(vs_resident_end, readings.data(), bytes);
    const std::uintptr_t end = reinterpret_cast<std::uintptr_t>(vs_resident_end) + bytes;
    dos::keep_resident(status, static_cast<std::uint16_t>((end + 15) / 16));
}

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
            reading = gameport_reading(*sample, setup_.gameport_settings);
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

// The device's events arise where MOUSEDRV takes its readings, at function
// 0x5301: against the reading reported before, an axis that moved, buttons
// pressed or released. The handler is far-called on the driver's stack,
// never again while it runs (a read it makes meanwhile raises nothing).
void Resident::raise_device_events() {
    const base::driver::Reading& reported = core_.last_reported();
    const std::uint16_t events = platform::mousedrv::device_events(last_reported_, reported);
    const auto before = static_cast<std::uint16_t>(last_reported_.buttons);
    const auto buttons = static_cast<std::uint16_t>(reported.buttons);
    last_reported_ = reported;
    if (in_handler_ || !platform::mousedrv::takes_events(state_, events))
        return;
    event_paragraph = platform::mousedrv::event_record(reported);
    dos::Registers regs = dos::program_registers();
    regs.ax = events;
    regs.bx = buttons;
    regs.cx = static_cast<std::uint16_t>(buttons & ~before);
    regs.dx = static_cast<std::uint16_t>(before & ~buttons);
    regs.si = static_cast<std::uint16_t>(
        dos::data_segment() + reinterpret_cast<std::uintptr_t>(event_paragraph.data()) / 16);
    in_handler_ = true;
    dos::far_call({state_.event_entry.offset, state_.event_entry.segment}, regs);
    in_handler_ = false;
}

InterruptAction Resident::on_interrupt(dos::Registers& regs) {
    if (regs.ax == identify_function) {
        regs.ax = installed_answer;
        regs.bx = psp_;
        regs.cx = previous_.segment;
        regs.dx = previous_.offset;
        regs.es = entry_.segment;
        regs.di = entry_.offset;
        return InterruptAction::served;
    }
    const std::uint16_t function = regs.ax;
    const bool served = platform::mousedrv::with_core_registers(regs, [&](CoreRegisters& core) {
        return core_.call(state_, core, *this) == CoreOutcome::served;
    });
    if (!served)
        return InterruptAction::chain;
    if (function == base::driver::function::read_device)
        raise_device_events();
    return InterruptAction::served;
}

}  // namespace mousedrv
