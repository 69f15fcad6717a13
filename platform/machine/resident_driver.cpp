// The resident driver stand-in. Its state lives in the machine's
// bookkeeping area, so it persists between program runs like a resident
// driver's; its code runs in whichever process raises interrupt 0x33.
#include "platform/machine/resident_driver.h"

#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <thread>

#include "base/driver_protocol.h"
#include "base/text.h"
#include "platform/dos/dos_files.h"
#include "platform/machine/driver_host.h"
#include "platform/machine/driver_reading.h"
#include "platform/machine/machine_internal.h"

namespace platform::mousedrv {
namespace {

using base::driver::max_sensitivity;
using base::driver::Reading;
using base::driver::reading_offset;
using base::driver::reading_word_order;

using base::trim_blanks;

using machine::FarPtr;
using machine::Registers;
using machine::detail::DriverState;

MouseSource mouse_source = nullptr;
std::uint64_t readings_served = 0;  // in this process

DriverState& state() {
    return machine::detail::bookkeeping().driver;
}

machine::Machine* open_machine() {
    std::string error;
    return machine::Machine::open(error);
}

void write_words(machine::Machine& m, std::uint32_t at, const Reading& reading) {
    for (const auto word : reading_word_order)
        m.write16(at + reading_offset(word), static_cast<std::uint16_t>(reading[word]));
}

void write_reading(machine::Machine& m, std::uint32_t at, const DriverState& s) {
    write_words(m, at, reported_reading(s.reading, s.sensitivity, s.device_code, s.button_bits));
}

static_assert(max_sequence_readings <= 0xFFFF);
static_assert(machine::detail::driver_readings_linear +
                  max_sequence_readings * machine::detail::driver_reading_bytes <=
              machine::memory_size_bytes);

std::uint32_t sequence_reading_at(std::size_t index) {
    return machine::detail::driver_readings_linear +
           static_cast<std::uint32_t>(index) * machine::detail::driver_reading_bytes;
}

void store_sequence(machine::Machine& m, DriverState& s, std::span<const Reading> readings) {
    const std::size_t count = std::min(readings.size(), max_sequence_readings);
    for (std::size_t i = 0; i < count; ++i) write_words(m, sequence_reading_at(i), readings[i]);
    s.sequence_readings = static_cast<std::uint16_t>(count);
    s.sequence_next = 0;
}

// Function 0x5301 with a stored sequence: its next reading becomes the
// device's, and the last one stays.
void take_sequence_reading(machine::Machine& m, DriverState& s) {
    if (s.sequence_readings == 0)
        return;
    const std::uint32_t at = sequence_reading_at(s.sequence_next);
    for (const auto word : reading_word_order)
        s.reading[word] = static_cast<std::int16_t>(m.read16(at + reading_offset(word)));
    if (s.sequence_next + 1 < s.sequence_readings)
        ++s.sequence_next;
}

// A warning when the directory CMOUSE names is not there (or CMOUSE is not
// set); a directory without mousedrv.ini is a setup with the defaults.
void check_driver_directory(DriverSettings& settings) {
    const std::string defaults = "using the default settings (sensitivity " +
                                 std::to_string(base::driver::default_sensitivity) +
                                 ", buttons 1 2 3 4)";
    auto cmouse = dos::get_env("CMOUSE");
    if (!cmouse || cmouse->empty()) {
        settings.warnings.push_back("CMOUSE is not set; " + defaults);
        return;
    }
    const auto host = dos::resolve(*cmouse);
    std::error_code error;
    if (!host || !std::filesystem::is_directory(*host, error)) {
        settings.warnings.push_back("the CMOUSE directory " + *cmouse + " is not there; " +
                                    defaults);
    }
}

// The machine memory file the source claimed in; a source whose machine
// was removed has nothing left to serve.
struct ClaimedMachine {
    dev_t device = 0;
    ino_t inode = 0;
    std::chrono::steady_clock::time_point checked;
};
ClaimedMachine claimed_machine;

bool memory_file_identity(dev_t& device, ino_t& inode) {
    struct stat info {};
    if (stat((machine::detail::machine_directory() + "/memory").c_str(), &info) != 0)
        return false;
    device = info.st_dev;
    inode = info.st_ino;
    return true;
}

bool claimed_machine_present() {
    const auto now = std::chrono::steady_clock::now();
    if (now - claimed_machine.checked < std::chrono::seconds(1))
        return true;
    claimed_machine.checked = now;
    dev_t device = 0;
    ino_t inode = 0;
    return memory_file_identity(device, inode) && device == claimed_machine.device &&
           inode == claimed_machine.inode;
}

void set_pad(DriverState& s, const base::driver::PadState& pad) {
    s.pad_present = pad.present ? 1 : 0;
    s.pad_buttons = pad.present ? pad.buttons : 0;
    s.pad_stick = pad.present ? pad.stick : 0;
}

base::driver::PadState pad_of(const DriverState& s) {
    if (s.pad_present == 0)
        return {};
    return {true, s.pad_buttons, s.pad_stick};
}

void copy_name(char (&to)[64], std::string_view name) {
    const std::size_t count = std::min(name.size(), sizeof to - 1);
    std::memcpy(to, name.data(), count);
    std::memset(to + count, 0, sizeof to - count);
}

}  // namespace

void take_driver_ini_section(std::string_view header, const IniLineTaker& take) {
    auto cmouse = dos::get_env("CMOUSE");
    if (!cmouse || cmouse->empty())
        return;
    auto file = dos::File::open(*cmouse + "\\mousedrv.ini", dos::File::Mode::read);
    if (file)
        take_driver_ini_section(*file, header, take);
}

std::vector<std::string> driver_ini_section(std::string_view contents, std::string_view header) {
    std::vector<std::string> lines;
    dos::TextSource source(contents);
    take_driver_ini_section(source, header,
                            [&](std::string_view line) { lines.emplace_back(line); });
    return lines;
}

DriverSettings read_driver_settings() {
    DriverSettings settings;
    auto cmouse = dos::get_env("CMOUSE");
    if (cmouse && !cmouse->empty()) {
        auto file = dos::File::open(*cmouse + "\\mousedrv.ini", dos::File::Mode::read);
        if (file)
            take_driver_settings(*file, settings);
    }
    check_driver_directory(settings);
    return settings;
}

DriverSettings driver_settings_from_text(std::string_view contents) {
    DriverSettings settings;
    dos::TextSource source(contents);
    take_driver_settings(source, settings);
    return settings;
}

void stop_source(machine::Machine&) {
    machine::detail::Owner source;
    {
        machine::detail::Lock lock;
        DriverState& s = state();
        source = s.source;
        if (source.pid == 0)
            return;
        s.source = machine::detail::Owner{};
        copy_name(s.source_name, "");
        copy_name(s.source_section, "");
        s.reading = {};
        set_pad(s, {});
    }
    // The source ends by itself once it is no longer the source; the signal
    // only saves it the rest of its period.
    if (!machine::detail::owner_alive(source))
        return;
    const auto pid = static_cast<pid_t>(source.pid);
    kill(pid, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (machine::detail::owner_alive(source)) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

void load(machine::Machine& m, std::uint16_t device_code, std::span<const Reading> readings,
          std::vector<std::string>* warnings) {
    const DriverSettings settings = read_driver_settings();
    if (warnings != nullptr)
        *warnings = settings.warnings;
    stop_source(m);
    machine::detail::Lock lock;
    DriverState& s = state();
    const FarPtr current = m.vector(base::driver::vector);
    // Loading again keeps the saved vector; a vector 0x33 taken over since
    // counts as not loaded.
    if (s.loaded == 0 || current != machine::detail::driver_entry) {
        s = DriverState{};
        s.saved_vector = current;
    }
    s.device_code = device_code;
    s.sensitivity = settings.sensitivity;
    std::memcpy(s.button_bits, settings.button_bits, sizeof s.button_bits);
    s.sensitivity_sets = 0;
    s.button_sets = 0;
    s.pad_calls = 0;
    store_sequence(m, s, readings);
    s.loaded = 1;
    m.write8(machine::detail::driver_entry.linear(), machine::detail::driver_marker);
    m.set_vector(base::driver::vector, machine::detail::driver_entry);
}

bool unload(machine::Machine& m) {
    stop_source(m);
    machine::detail::Lock lock;
    DriverState& s = state();
    if (s.loaded == 0)
        return false;
    if (m.vector(base::driver::vector) == machine::detail::driver_entry)
        m.set_vector(base::driver::vector, s.saved_vector);
    m.write8(machine::detail::driver_entry.linear(), 0);
    s = DriverState{};
    return true;
}

DriverStatus status(machine::Machine& m) {
    DriverStatus out;
    const DriverState& s = state();
    out.loaded = s.loaded != 0 && m.vector(base::driver::vector) == machine::detail::driver_entry;
    out.device_code = s.device_code;
    out.sensitivity = s.sensitivity;
    std::memcpy(out.button_bits, s.button_bits, sizeof out.button_bits);
    out.reading = s.reading;
    out.event_mask = s.event_mask;
    out.event_entry = s.event_entry;
    out.sensitivity_sets = s.sensitivity_sets;
    out.button_sets = s.button_sets;
    out.sequence_readings = s.sequence_readings;
    out.sequence_next = s.sequence_next;
    out.pad = pad_of(s);
    out.pad_calls = s.pad_calls;
    out.source_running = s.source.pid != 0 && machine::detail::owner_alive(s.source);
    if (out.source_running) {
        out.source_pid = s.source.pid;
        out.source_name.assign(s.source_name, strnlen(s.source_name, sizeof s.source_name));
        out.source_section.assign(s.source_section,
                                  strnlen(s.source_section, sizeof s.source_section));
    }
    return out;
}

bool claim_source() {
    machine::Machine* m = open_machine();
    if (m == nullptr)
        return false;
    machine::detail::Lock lock;
    DriverState& s = state();
    if (s.loaded == 0)
        return false;
    if (!memory_file_identity(claimed_machine.device, claimed_machine.inode))
        return false;
    claimed_machine.checked = std::chrono::steady_clock::now();
    s.source = machine::detail::self_owner();
    s.sequence_readings = 0;
    copy_name(s.source_name, "");
    copy_name(s.source_section, "");
    s.reading = {};
    set_pad(s, {});
    return true;
}

bool set_source_reading(const Reading& reading, const base::driver::PadState& pad,
                        std::string_view controller_name, std::string_view section_header) {
    machine::Machine* m = open_machine();
    if (m == nullptr)
        return false;
    DriverState& s = state();
    // Written without the lock, like the simulated device's: readers see
    // each word whole, and a reading one period old at worst.
    if (s.loaded == 0 || !(s.source == machine::detail::self_owner()) || !claimed_machine_present())
        return false;
    s.reading = reading;
    set_pad(s, pad);
    if (std::string_view(s.source_name, strnlen(s.source_name, sizeof s.source_name)) !=
        controller_name)
        copy_name(s.source_name, controller_name);
    if (std::string_view(s.source_section, strnlen(s.source_section, sizeof s.source_section)) !=
        section_header)
        copy_name(s.source_section, section_header);
    return true;
}

void release_source() {
    machine::Machine* m = open_machine();
    if (m == nullptr)
        return;
    machine::detail::Lock lock;
    DriverState& s = state();
    if (!(s.source == machine::detail::self_owner()))
        return;
    s.source = machine::detail::Owner{};
    copy_name(s.source_name, "");
    copy_name(s.source_section, "");
    s.reading = {};
    set_pad(s, {});
}

bool set_reading_field(std::string_view field, std::int32_t value) {
    machine::Machine* m = open_machine();
    if (m == nullptr || state().loaded == 0)
        return false;
    for (const auto word : reading_word_order) {
        if (field == reading_field(word)) {
            state().sequence_readings = 0;
            // The reading is seven 16-bit words; a wider value keeps its low 16 bits.
            state().reading[word] = static_cast<std::int16_t>(static_cast<std::uint16_t>(value));
            return true;
        }
    }
    return false;
}

void set_mouse_source(MouseSource source) {
    mouse_source = source;
}

std::uint64_t device_readings_served() {
    return readings_served;
}

void deliver_mouse_event(std::uint16_t events, std::uint16_t buttons, std::int16_t x,
                         std::int16_t y) {
    machine::Machine* m = open_machine();
    if (m == nullptr)
        return;
    const DriverState& s = state();
    if (s.loaded == 0 || (s.event_mask & events) == 0 || s.event_entry.is_null())
        return;
    Registers regs;
    regs.ax = events;
    regs.bx = buttons;
    regs.cx = static_cast<std::uint16_t>(x);
    regs.dx = static_cast<std::uint16_t>(y);
    if ((events & base::driver::mouse_event::extended) != 0) {
        const std::uint32_t record = std::uint32_t{machine::detail::event_record_segment} << 4;
        write_reading(*m, record, s);
        m->write16(record + 14, 0);
        regs.si = machine::detail::event_record_segment;
    }
    m->call(s.event_entry, regs);
}

}  // namespace platform::mousedrv

namespace platform::machine::detail {

// Function codes in AX; results in registers or in machine memory at ES:DX.
void driver_interrupt(Machine& m, Registers& regs) {
    namespace function = base::driver::function;
    DriverState& s = mousedrv::state();
    const std::uint32_t es_dx = (std::uint32_t{regs.es} << 4) + regs.dx;
    switch (regs.ax) {
        case function::reset:
            regs.ax = base::driver::installed;
            regs.bx = 2;
            break;
        case function::mouse_state: {
            mousedrv::MouseState mouse;
            if (mousedrv::mouse_source != nullptr)
                mouse = mousedrv::mouse_source();
            regs.bx = mouse.buttons;
            regs.cx = static_cast<std::uint16_t>(mouse.x);
            regs.dx = static_cast<std::uint16_t>(mouse.y);
            break;
        }
        case function::event_handler:
            s.event_mask = regs.cx;
            s.event_entry = regs.cx == 0 ? FarPtr{} : FarPtr{regs.es, regs.dx};
            break;
        case function::device_check: {
            regs.ax = 1;
            const std::uint8_t data[10] = {static_cast<std::uint8_t>(s.device_code != 0 ? 1 : 0),
                                           static_cast<std::uint8_t>(s.device_code & 0xFF),
                                           static_cast<std::uint8_t>(s.device_code >> 8),
                                           1,  // driver version 1.0
                                           0,
                                           base::driver::reading_words,
                                           0,
                                           0,
                                           0,
                                           0};
            for (std::uint32_t i = 0; i < sizeof data; ++i) m.write8(es_dx + i, data[i]);
            break;
        }
        case function::device_code:  // only device 1 is there
            if (regs.bx == 1 && s.device_code != 0) {
                regs.ax = 0;
                regs.bx = s.device_code;
            } else {
                regs.ax = 0xFFFF;
                regs.bx = 0;
            }
            break;
        case function::read_device:
            ++mousedrv::readings_served;
            mousedrv::take_sequence_reading(m, s);
            mousedrv::write_reading(m, es_dx, s);
            break;
        case function::read_pad: {
            ++s.pad_calls;
            const base::driver::PadState pad = mousedrv::pad_of(s);
            regs.ax = pad.present ? base::driver::pad::present : base::driver::pad::none;
            regs.bx = pad.buttons;
            regs.cx = pad.stick;
            break;
        }
        case function::set_sensitivity:
            ++s.sensitivity_sets;
            if (regs.cx == base::driver::sensitivity_axis &&
                regs.bx <= base::driver::max_sensitivity)
                s.sensitivity = regs.bx;
            break;
        case function::get_sensitivity:
            if (regs.bx == base::driver::sensitivity_axis)
                regs.bx = s.sensitivity;
            break;
        case function::set_button_bit:
            ++s.button_sets;
            if (regs.cx < 4 && mousedrv::is_single_bit(regs.bx))
                s.button_bits[regs.cx] = regs.bx;
            break;
        case function::get_button_bit:
            if (regs.bx < 4)
                regs.bx = s.button_bits[regs.bx];
            break;
        default:
            break;
    }
}

}  // namespace platform::machine::detail
