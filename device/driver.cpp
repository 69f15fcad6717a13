// The programs' driver calls, all through interrupt 0x33 of the machine.
#include "device/driver.h"

#include <cstdio>
#include <string>

#include "platform/machine/machine.h"
#include "platform/machine/resident_driver.h"

namespace device {
namespace {

namespace protocol = base::driver;
namespace function = base::driver::function;
using protocol::reading_bytes;
constexpr std::uint32_t static_data_bytes = 10;

bool present = false;
bool machine_failure_reported = false;
// The reading, then the static-data buffer: allocated once in each machine
// session of this process (a forked child or a reset machine allocates anew).
std::uint16_t buffer_segment = 0;
std::uint64_t buffer_session = 0;

platform::machine::Machine* the_machine() {
    std::string error;
    return platform::machine::Machine::open(error);
}

// As the_machine(), but says once on standard error why the machine cannot
// be used: the programs' own text only says the driver is missing.
platform::machine::Machine* the_machine_reporting() {
    std::string error;
    platform::machine::Machine* m = platform::machine::Machine::open(error);
    if (m == nullptr && !machine_failure_reported) {
        machine_failure_reported = true;
        std::fflush(stdout);
        std::fprintf(stderr, "%s: %s\n", platform::machine::program_name(), error.c_str());
    }
    return m;
}

// Raises 0x33; false (registers as they were) when there is nothing to call.
bool call_driver(platform::machine::Machine& m, platform::machine::Registers& regs) {
    return m.raise(protocol::vector, regs) == platform::machine::CallStatus::ok;
}
bool call_driver(platform::machine::Registers& regs) {
    platform::machine::Machine* m = the_machine();
    return m != nullptr && call_driver(*m, regs);
}

// The driver's records in machine memory; 0 when there is no room.
std::uint32_t buffer_linear(platform::machine::Machine& m) {
    if (buffer_segment == 0 || buffer_session != m.session()) {
        constexpr auto paragraphs =
            static_cast<std::uint16_t>((reading_bytes + static_data_bytes + 15) / 16);
        const auto segment = m.allocate(paragraphs);
        buffer_segment = segment.value_or(0);
        buffer_session = m.session();
    }
    return std::uint32_t{buffer_segment} << 4;
}

bool known_code(std::uint16_t code, KnownCodes known) {
    if (code == protocol::code_other || code == protocol::code_striker)
        return true;
    return known == KnownCodes::launcher && code == protocol::code_gyrox;
}

}  // namespace

void advise_on_missing_driver(bool driver_present) {
    std::fflush(stdout);
    std::fprintf(stderr, "%s: %s\n", platform::machine::program_name(),
                 platform::mousedrv::advice_when_missing(driver_present));
}

bool device_present() {
    if (present)
        return true;
    platform::machine::Machine* m = the_machine_reporting();
    if (m == nullptr)
        return false;
    // A program that died while it held vector 0x33 must not hide the driver.
    m->reclaim_dead_owners();
    if (m->vector(protocol::vector).is_null())
        return false;
    platform::machine::Registers regs;
    regs.ax = function::reset;
    if (!call_driver(*m, regs) || regs.ax == 0)
        return false;
    const std::uint32_t record = buffer_linear(*m);
    if (record == 0)
        return false;
    const std::uint32_t buffer = record + reading_bytes;
    m->write8(buffer, 0);
    regs = {};
    regs.ax = function::device_check;
    regs.es = static_cast<std::uint16_t>(buffer >> 4);
    regs.dx = static_cast<std::uint16_t>(buffer & 0xF);
    if (!call_driver(*m, regs) || regs.ax != 1 || m->read8(buffer) == 0)
        return false;
    present = true;
    return true;
}

std::uint16_t device_code(KnownCodes known) {
    for (std::uint16_t which : {std::uint16_t{1}, std::uint16_t{2}}) {
        platform::machine::Registers regs;
        regs.ax = function::device_code;
        regs.bx = which;
        if (call_driver(regs) && regs.ax == 0 && known_code(regs.bx, known))
            return regs.bx;
    }
    return 0;
}

std::uint16_t reported_device_code() {
    for (std::uint16_t which : {std::uint16_t{1}, std::uint16_t{2}}) {
        platform::machine::Registers regs;
        regs.ax = function::device_code;
        regs.bx = which;
        if (call_driver(regs) && regs.ax == 0)
            return regs.bx;
    }
    return 0;
}

DeviceReading read_device(bool with_bx0) {
    DeviceReading reading;
    platform::machine::Machine* m = the_machine();
    if (m == nullptr)
        return reading;
    const std::uint32_t record = buffer_linear(*m);
    if (record == 0)
        return reading;
    platform::machine::Registers regs;
    regs.ax = function::read_device;
    if (with_bx0)
        regs.bx = 0;
    regs.es = buffer_segment;
    regs.dx = 0;
    if (!call_driver(*m, regs))
        return reading;
    auto word = [&](protocol::ReadingWord which) {
        return static_cast<std::int16_t>(m->read16(record + 2 * static_cast<std::uint32_t>(which)));
    };
    using protocol::ReadingWord;
    reading.x = word(ReadingWord::x);
    reading.y = word(ReadingWord::y);
    reading.z = word(ReadingWord::z);
    reading.pitch = word(ReadingWord::pitch);
    reading.roll = word(ReadingWord::roll);
    reading.yaw = word(ReadingWord::yaw);
    reading.buttons = word(ReadingWord::buttons);
    return reading;
}

DeviceReading DriverReader::read() {
    return read_device(true);
}

void set_spinner_sensitivity(std::uint16_t sensitivity) {
    platform::machine::Registers regs;
    regs.ax = function::set_sensitivity;
    regs.bx = sensitivity;
    regs.cx = protocol::sensitivity_axis;
    call_driver(regs);
}

std::uint16_t get_spinner_sensitivity() {
    platform::machine::Registers regs;
    regs.ax = function::get_sensitivity;
    regs.bx = protocol::sensitivity_axis;
    if (!call_driver(regs))
        return 0;
    return regs.bx;
}

void set_button_bit(std::uint16_t button, std::uint16_t bit) {
    platform::machine::Registers regs;
    regs.ax = function::set_button_bit;
    regs.bx = bit;
    regs.cx = button;
    call_driver(regs);
}

std::uint16_t get_button_bit(std::uint16_t button) {
    platform::machine::Registers regs;
    regs.ax = function::get_button_bit;
    regs.bx = button;
    if (!call_driver(regs))
        return 0;
    return regs.bx;
}

MouseReading read_mouse() {
    platform::machine::Registers regs;
    regs.ax = function::mouse_state;
    if (!call_driver(regs))
        return {};
    return {regs.bx, static_cast<std::int16_t>(regs.cx), static_cast<std::int16_t>(regs.dx)};
}

void set_event_handler(std::uint16_t mask, std::uint16_t segment, std::uint16_t offset) {
    platform::machine::Registers regs;
    regs.ax = function::event_handler;
    regs.cx = mask;
    regs.es = segment;
    regs.dx = offset;
    call_driver(regs);
}

void release_device() {
    set_event_handler(0, 0, 0);
    forget_device();
}

void forget_device() {
    present = false;
}

}  // namespace device
