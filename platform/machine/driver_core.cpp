/*
 * Serves the driver's interrupt 0x33 calls by switching on AX, and builds the little-endian
 * records that go to the caller's memory. A call works on three things: the lasting CoreState, the
 * register record, which carries both arguments and results, and the DriverSide, which supplies
 * the pointer, device and pad and does the memory writes. The core object itself keeps just the
 * count of readings served and the last one reported. Calls that are passed on return before any
 * register is changed.
 */
#include "platform/machine/driver_core.h"

#include "base/driver_protocol.h"
#include "platform/machine/driver_reading.h"

namespace platform::mousedrv {
namespace {

namespace function = base::driver::function;
using base::driver::Reading;

constexpr std::uint16_t mouse_buttons = 2;
constexpr std::uint16_t not_there = 0xFFFF;
constexpr std::uint8_t driver_version_major = 1;

FarAddress es_dx(const CoreRegisters& regs) {
    return {regs.es, regs.dx};
}

// The low byte goes first: 0x1234 at offset 4 puts 0x34 in bytes[4] and 0x12 in bytes[5]. The span
// does not check its index, so at + 1 must lie inside it.
void store16(std::span<std::uint8_t> bytes, std::uint32_t at, std::uint16_t value) {
    bytes[at] = static_cast<std::uint8_t>(value);
    bytes[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

// The seven words, little-endian, at the start of `bytes`.
void store_reading(std::span<std::uint8_t> bytes, const Reading& reading) {
    // Only the bytes of the listed words are written, so callers pass a zeroed array to have the
    // rest read as 0.
    for (const auto word : base::driver::reading_word_order)
        store16(bytes, base::driver::reading_offset(word),
                static_cast<std::uint16_t>(reading[word]));
}

// Function 0x53C1's record: a device is there, its code, the driver's
// version 1.0 and the reading's word count.
std::array<std::uint8_t, 10> device_check_record(std::uint16_t code) {
    // The code is split low byte first: 0x1234 gives 1, 0x34, 0x12, while code 0 gives 0, 0, 0
    // with the version and word count still filled in.
    return {static_cast<std::uint8_t>(code != 0 ? 1 : 0),
            static_cast<std::uint8_t>(code & 0xFF),
            static_cast<std::uint8_t>(code >> 8),
            driver_version_major,
            0,
            base::driver::reading_words,
            0,
            0,
            0,
            0};
}

}  // namespace

CoreOutcome DriverCore::call(CoreState& s, CoreRegisters& regs, DriverSide& side) {
    switch (regs.ax) {
        case function::reset:
            // Only the registers are answered; the event handler, sensitivity and button bits in
            // `s` stay as they were.
            regs.ax = base::driver::installed;
            regs.bx = mouse_buttons;
            return CoreOutcome::served;
        case function::mouse_state: {
            const std::optional<MouseState> mouse = side.pointer();
            if (!mouse)
                return CoreOutcome::chain;
            regs.bx = mouse->buttons;
            // The cast keeps the bit pattern, so a position of -1 reaches the caller as 0xFFFF.
            regs.cx = static_cast<std::uint16_t>(mouse->x);
            regs.dx = static_cast<std::uint16_t>(mouse->y);
            return CoreOutcome::served;
        }
        case function::event_handler:
            s.event_mask = regs.cx;
            // A zero mask removes the handler, whatever address ES:DX holds.
            s.event_entry = regs.cx == 0 ? FarAddress{} : es_dx(regs);
            return CoreOutcome::served;
        case function::device_check:
            regs.ax = 1;
            side.write_caller_memory(es_dx(regs), device_check_record(s.device_code));
            return CoreOutcome::served;
        case function::device_code:  // only device 1 is there
            if (regs.bx == 1 && s.device_code != 0) {
                regs.ax = 0;
                regs.bx = s.device_code;
            } else {
                regs.ax = not_there;
                regs.bx = 0;
            }
            return CoreOutcome::served;
        case function::read_device: {
            ++readings_served_;
            // This must come before the report is worked out, which scales and maps whatever
            // s.reading then holds. s.reading itself stays unreported, so a later change of
            // sensitivity or button bits applies to the next report.
            side.take_reading(s.reading);
            std::array<std::uint8_t, base::driver::reading_bytes> bytes{};
            last_reported_ = reported_reading(s);
            store_reading(bytes, last_reported_);
            side.write_caller_memory(es_dx(regs), bytes);
            return CoreOutcome::served;
        }
        case function::read_pad: {
            const base::driver::PadState pad = side.pad();
            regs.ax = pad.present ? base::driver::pad::present : base::driver::pad::none;
            regs.bx = pad.present ? pad.buttons : 0;
            regs.cx = pad.present ? pad.stick : 0;
            return CoreOutcome::served;
        }
        case function::set_sensitivity:
            if (regs.cx == base::driver::sensitivity_axis &&
                regs.bx <= base::driver::max_sensitivity)
                s.sensitivity = regs.bx;
            return CoreOutcome::served;
        case function::get_sensitivity:
            if (regs.bx == base::driver::sensitivity_axis)
                regs.bx = s.sensitivity;
            return CoreOutcome::served;
        case function::set_button_bit:
            // The bound on CX keeps the write inside the four entries; a rejected call changes
            // nothing and still counts as served.
            if (regs.cx < 4 && is_single_bit(regs.bx))
                s.button_bits[regs.cx] = regs.bx;
            return CoreOutcome::served;
        case function::get_button_bit:
            if (regs.bx < 4)
                regs.bx = s.button_bits[regs.bx];
            return CoreOutcome::served;
        default:
            return CoreOutcome::chain;
    }
}

std::array<std::uint8_t, event_record_bytes> event_record(const Reading& reported) {
    std::array<std::uint8_t, event_record_bytes> bytes{};
    store_reading(bytes, reported);
    return bytes;
}

std::uint16_t device_events(const Reading& before, const Reading& after) {
    namespace mouse_event = base::driver::mouse_event;
    std::uint16_t events = 0;
    // Buttons are left out here because their changes are told apart below. The plain assignment
    // loses nothing, as no other event bit is set yet.
    for (const auto word : base::driver::reading_word_order)
        if (word != base::driver::ReadingWord::buttons && before[word] != after[word])
            events = mouse_event::device_moved;
    const auto held_before = static_cast<std::uint16_t>(before.buttons);
    const auto held_after = static_cast<std::uint16_t>(after.buttons);
    // Each test keeps the bits held on one side only, so going from 0x01 to 0x02 reports both a
    // press and a release.
    if ((held_after & ~held_before) != 0)
        events |= mouse_event::device_pressed;
    if ((held_before & ~held_after) != 0)
        events |= mouse_event::device_released;
    return events;
}

}  // namespace platform::mousedrv
