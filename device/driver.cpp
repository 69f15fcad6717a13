// The programs' driver calls, all through interrupt 0x33.
#include "device/driver.h"

#include "platform/link/driver_link.h"

namespace device {
namespace {

namespace protocol = base::driver;
namespace function = base::driver::function;
using platform::driver::call_driver;
using protocol::reading_bytes;
using Registers = platform::driver::Registers;

// True only once device_present() has had both the reset and the device check answered. While it
// holds, later calls skip the driver, until forget_device() clears it.
bool present = false;

// The gyrox code counts only for the launcher, so with KnownCodes::panel device_code() passes over
// it and goes on to the next BX.
bool known_code(std::uint16_t code, KnownCodes known) {
    if (code == protocol::code_other || code == protocol::code_striker)
        return true;
    return known == KnownCodes::launcher && code == protocol::code_gyrox;
}

}  // namespace

void advise_on_missing_driver(bool driver_present) {
    platform::driver::advise_on_missing_driver(driver_present);
}

bool device_present() {
    if (present)
        return true;
    // Tested before the first interrupt, so that this probe makes no call while the vector is not
    // set.
    if (!platform::driver::driver_vector_set())
        return false;
    Registers regs;
    regs.ax = function::reset;
    // AX of 0 after the reset counts as no driver, even when the call itself went through.
    if (!call_driver(regs) || regs.ax == 0)
        return false;
    const platform::driver::RecordArea area = platform::driver::record_area();
    if (area.bytes.empty())
        return false;
    // The static data lies after the reading.
    area.bytes[reading_bytes] = 0;
    // Cleared so that nothing the reset returned is passed on to the device check.
    regs = {};
    regs.ax = function::device_check;
    regs.es = area.segment;
    regs.dx = static_cast<std::uint16_t>(area.offset + reading_bytes);
    // The byte was zeroed before the call, so a non-zero value here comes from the call and is not
    // left from an earlier use of the record area.
    if (!call_driver(regs) || regs.ax != 1 || area.bytes[reading_bytes] == 0)
        return false;
    present = true;
    return true;
}

std::uint16_t device_code(KnownCodes known) {
    for (std::uint16_t which : {std::uint16_t{1}, std::uint16_t{2}}) {
        Registers regs;
        regs.ax = function::device_code;
        regs.bx = which;
        // Here AX of 0 means success, the reverse of the reset. An unknown code does not end the
        // search: BX = 2 is still asked.
        if (call_driver(regs) && regs.ax == 0 && known_code(regs.bx, known))
            return regs.bx;
    }
    return 0;
}

std::uint16_t reported_device_code() {
    for (std::uint16_t which : {std::uint16_t{1}, std::uint16_t{2}}) {
        Registers regs;
        regs.ax = function::device_code;
        regs.bx = which;
        if (call_driver(regs) && regs.ax == 0)
            return regs.bx;
    }
    return 0;
}

DeviceReading read_device(bool with_bx0) {
    DeviceReading reading;
    const platform::driver::RecordArea area = platform::driver::record_area();
    // Without a record area, as after a failed call, the caller gets a default reading and no
    // error.
    if (area.bytes.empty())
        return reading;
    Registers regs;
    regs.ax = function::read_device;
    if (with_bx0)
        regs.bx = 0;
    regs.es = area.segment;
    regs.dx = area.offset;
    if (!call_driver(regs))
        return reading;
    for (const protocol::ReadingWord word : protocol::reading_word_order) {
        const std::uint32_t at = protocol::reading_offset(word);
        // The low byte comes first, and the cast restores the sign: bytes 0x38, 0xFF give 0xFF38,
        // which is -200.
        reading[word] = static_cast<std::int16_t>(area.bytes[at] | area.bytes[at + 1] << 8);
    }
    return reading;
}

DeviceReading DriverReader::read() {
    return read_device(true);
}

void set_spinner_sensitivity(std::uint16_t sensitivity) {
    Registers regs;
    regs.ax = function::set_sensitivity;
    regs.bx = sensitivity;
    // The axis goes in CX here but in BX for get_spinner_sensitivity(), since BX carries the
    // value.
    regs.cx = protocol::sensitivity_axis;
    call_driver(regs);
}

std::uint16_t get_spinner_sensitivity() {
    Registers regs;
    regs.ax = function::get_sensitivity;
    regs.bx = protocol::sensitivity_axis;
    if (!call_driver(regs))
        return 0;
    return regs.bx;
}

void set_button_bit(std::uint16_t button, std::uint16_t bit) {
    Registers regs;
    regs.ax = function::set_button_bit;
    regs.bx = bit;
    regs.cx = button;
    call_driver(regs);
}

std::uint16_t get_button_bit(std::uint16_t button) {
    Registers regs;
    regs.ax = function::get_button_bit;
    regs.bx = button;
    if (!call_driver(regs))
        return 0;
    return regs.bx;
}

MouseReading read_mouse() {
    Registers regs;
    regs.ax = function::mouse_state;
    if (!call_driver(regs))
        return {};
    return {regs.bx, static_cast<std::int16_t>(regs.cx), static_cast<std::int16_t>(regs.dx)};
}

void set_event_handler(std::uint16_t mask, std::uint16_t segment, std::uint16_t offset) {
    Registers regs;
    regs.ax = function::event_handler;
    regs.cx = mask;
    regs.es = segment;
    regs.dx = offset;
    call_driver(regs);
}

// The next device_present() runs the reset and the device check again.
void release_device() {
    set_event_handler(0, 0, 0);
    forget_device();
}

void forget_device() {
    present = false;
}

}  // namespace device
