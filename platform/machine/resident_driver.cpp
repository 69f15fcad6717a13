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
#include <optional>
#include <span>
#include <string_view>
#include <thread>

#include "base/driver_protocol.h"
#include "base/text.h"
#include "platform/dos/dos_files.h"
#include "platform/machine/driver_core.h"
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

// Belongs to this process alone, unlike the DriverState in the bookkeeping area. While it is null,
// HostSide::pointer answers with a default MouseState.
MouseSource mouse_source = nullptr;
DriverCore core;  // counts the readings served in this process

// A reference into the shared bookkeeping, so a write through it is seen by the other processes on
// this machine. Functions here that are given no Machine open it first and touch the state only
// when that worked.
DriverState& state() {
    return machine::detail::bookkeeping().driver;
}

// The reason for a failure is dropped; callers see only nullptr and give up with false or without
// doing anything.
machine::Machine* open_machine() {
    std::string error;
    return machine::Machine::open(error);
}

// Each signed word is stored as its 16-bit pattern, -1 as 0xFFFF, and take_sequence_reading casts
// it back.
void write_words(machine::Machine& m, std::uint32_t at, const Reading& reading) {
    for (const auto word : reading_word_order)
        m.write16(at + reading_offset(word), static_cast<std::uint16_t>(reading[word]));
}

// The count and the next index are kept in 16-bit words of the driver state.
static_assert(max_sequence_readings <= 0xFFFF);
// The longest sequence has to end inside the machine's memory, since sequence_reading_at checks no
// bounds itself.
static_assert(machine::detail::driver_readings_linear +
                  max_sequence_readings * machine::detail::driver_reading_bytes <=
              machine::memory_size_bytes);

// Reading i starts i * driver_reading_bytes after the first. Callers keep the index below
// max_sequence_readings.
std::uint32_t sequence_reading_at(std::size_t index) {
    return machine::detail::driver_readings_linear +
           static_cast<std::uint32_t>(index) * machine::detail::driver_reading_bytes;
}

// Readings past max_sequence_readings are dropped. An empty span stores a count of 0, which ends a
// sequence left by an earlier load. The caller holds the lock.
void store_sequence(machine::Machine& m, DriverState& s, std::span<const Reading> readings) {
    const std::size_t count = std::min(readings.size(), max_sequence_readings);
    for (std::size_t i = 0; i < count; ++i) write_words(m, sequence_reading_at(i), readings[i]);
    s.sequence_readings = static_cast<std::uint16_t>(count);
    s.sequence_next = 0;
}

// Function 0x5301 with a stored sequence: its next reading becomes the
// device's, and the last one stays.
void take_sequence_reading(machine::Machine& m, DriverState& s) {
    // Without a sequence the device's reading stays as the source or set_reading_field left it.
    if (s.sequence_readings == 0)
        return;
    const std::uint32_t at = sequence_reading_at(s.sequence_next);
    for (const auto word : reading_word_order)
        s.core.reading[word] = static_cast<std::int16_t>(m.read16(at + reading_offset(word)));
    // The index stops at the last reading: with three stored, successive calls take 0, 1, 2, 2 and
    // so on. The test also keeps sequence_next below the count, so the address above stays within
    // the sequence.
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
    // The variable holds a DOS path, so it is resolved to a host path before the host's file
    // system is asked. A path that does not resolve gets the same warning as a missing directory,
    // and the error_code form makes a failed lookup count as "not there" instead of throwing.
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
    // Device and inode together tell the file claimed from another one made later at the same
    // path. claim_source fills them in, and claimed_machine_present compares against them.
    dev_t device = 0;
    ino_t inode = 0;
    std::chrono::steady_clock::time_point checked;
};
ClaimedMachine claimed_machine;

// Looks the file up by its path each time, so a replaced file gives a new identity. On failure
// both outputs are left untouched.
bool memory_file_identity(dev_t& device, ino_t& inode) {
    struct stat info {};
    if (stat((machine::detail::machine_directory() + "/memory").c_str(), &info) != 0)
        return false;
    device = info.st_dev;
    inode = info.st_ino;
    return true;
}

// Looks at the file at most once a second and answers true in between: a source writing every 10
// ms makes about a hundred calls for one stat. The price is that a removed machine can go
// unnoticed for up to a second.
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

// An absent pad is stored with its buttons and stick at zero, so no old values stay behind the
// cleared flag.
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

// Keeps at most 63 bytes and fills the rest with zeros, so the field is terminated and nothing of
// a longer earlier name remains. A name of 70 characters keeps its first 63; an empty one clears
// the field.
void copy_name(char (&to)[64], std::string_view name) {
    const std::size_t count = std::min(name.size(), sizeof to - 1);
    std::memcpy(to, name.data(), count);
    std::memset(to + count, 0, sizeof to - count);
}

// %CMOUSE%\mousedrv.ini opened to read; none without CMOUSE or the file.
std::optional<dos::File> open_driver_ini() {
    auto cmouse = dos::get_env("CMOUSE");
    if (!cmouse || cmouse->empty())
        return {};
    return dos::File::open(*cmouse + "\\mousedrv.ini", dos::File::Mode::read);
}

}  // namespace

void take_driver_ini_section(std::string_view header, const IniLineTaker& take) {
    if (auto file = open_driver_ini())
        take_driver_ini_section(*file, header, take);
}

// Runs the text through the same stream reader as the file, and copies each line so that the
// result does not depend on `contents`.
std::vector<std::string> driver_ini_section(std::string_view contents, std::string_view header) {
    std::vector<std::string> lines;
    dos::TextSource source(contents);
    take_driver_ini_section(source, header,
                            [&](std::string_view line) { lines.emplace_back(line); });
    return lines;
}

// Without a file the settings keep their defaults. The directory check comes afterwards and only
// adds a warning; it changes no setting.
DriverSettings read_driver_settings() {
    DriverSettings settings;
    if (auto file = open_driver_ini())
        take_driver_settings(*file, settings);
    check_driver_directory(settings);
    return settings;
}

// Looks at neither CMOUSE nor its directory, so it depends on the text alone.
DriverSettings driver_settings_from_text(std::string_view contents) {
    DriverSettings settings;
    dos::TextSource source(contents);
    take_driver_settings(source, settings);
    return settings;
}

// Works in two steps: under the lock it takes the source's ownership away and neutralizes the
// reading, then with the lock released it signals the process and waits. release_source takes the
// same lock, so a source on its way out could not finish if the lock were held during the wait.
void stop_source(machine::Machine&) {
    machine::detail::Owner source;
    {
        machine::detail::Lock lock;
        DriverState& s = state();
        source = s.source;
        if (source.pid == 0)
            return;
        // From here on set_source_reading in that process finds another owner and returns false,
        // so it cannot write over the neutral reading.
        s.source = machine::detail::Owner{};
        copy_name(s.source_name, "");
        copy_name(s.source_section, "");
        s.core.reading = {};
        set_pad(s, {});
    }
    // The source ends by itself once it is no longer the source; the signal
    // only saves it the rest of its period.
    if (!machine::detail::owner_alive(source))
        return;
    const auto pid = static_cast<pid_t>(source.pid);
    kill(pid, SIGTERM);
    // Looks every 2 ms for up to two seconds, then kills the process outright and returns without
    // waiting for it to disappear.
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
    // Comes before the lock, because stop_source takes the lock itself and may wait for seconds.
    stop_source(m);
    machine::detail::Lock lock;
    DriverState& s = state();
    const FarPtr current = m.vector(base::driver::vector);
    // Loading again keeps the saved vector; a vector 0x33 taken over since
    // counts as not loaded.
    if (s.loaded == 0 || current != machine::detail::driver_entry) {
        // Saving the vector on a reload too would store the driver's own entry, and unload would
        // then put back the driver instead of what was there before. When another program has
        // taken the vector over, its handler becomes the one saved.
        s = DriverState{};
        s.saved_vector = current;
    }
    // On a reload only what is set from here on changes; the event mask and event entry of the
    // earlier load stay.
    s.core.device_code = device_code;
    s.core.sensitivity = settings.sensitivity;
    std::memcpy(s.core.button_bits, settings.button_bits, sizeof s.core.button_bits);
    s.sensitivity_sets = 0;
    s.button_sets = 0;
    s.pad_calls = 0;
    store_sequence(m, s, readings);
    s.loaded = 1;
    // The marker is in place before the vector points at it; unload goes the other way round,
    // vector first.
    m.write8(machine::detail::driver_entry.linear(), machine::detail::driver_marker);
    m.set_vector(base::driver::vector, machine::detail::driver_entry);
}

bool unload(machine::Machine& m) {
    stop_source(m);
    machine::detail::Lock lock;
    DriverState& s = state();
    if (s.loaded == 0)
        return false;
    // A vector that someone else has taken over since is left alone, as putting the saved one back
    // would cut that handler off.
    if (m.vector(base::driver::vector) == machine::detail::driver_entry)
        m.set_vector(base::driver::vector, s.saved_vector);
    m.write8(machine::detail::driver_entry.linear(), 0);
    // Clears the loaded flag and the saved vector too, so a second unload returns false.
    s = DriverState{};
    return true;
}

DriverStatus status(machine::Machine& m) {
    DriverStatus out;
    const DriverState& s = state();
    // The flag alone is not enough: once another handler owns the vector, the driver counts as not
    // loaded.
    out.loaded = s.loaded != 0 && m.vector(base::driver::vector) == machine::detail::driver_entry;
    out.device_code = s.core.device_code;
    out.sensitivity = s.core.sensitivity;
    std::memcpy(out.button_bits, s.core.button_bits, sizeof out.button_bits);
    out.reading = s.core.reading;
    out.event_mask = s.core.event_mask;
    out.event_entry = FarPtr{s.core.event_entry.segment, s.core.event_entry.offset};
    out.sensitivity_sets = s.sensitivity_sets;
    out.button_sets = s.button_sets;
    out.sequence_readings = s.sequence_readings;
    out.sequence_next = s.sequence_next;
    out.pad = pad_of(s);
    out.pad_calls = s.pad_calls;
    // A source that died without releasing still has its pid recorded, so the process is checked
    // too. For a dead one the pid and names in the result stay at their defaults.
    out.source_running = s.source.pid != 0 && machine::detail::owner_alive(s.source);
    if (out.source_running) {
        out.source_pid = s.source.pid;
        out.source_name.assign(s.source_name, strnlen(s.source_name, sizeof s.source_name));
        out.source_section.assign(s.source_section,
                                  strnlen(s.source_section, sizeof s.source_section));
    }
    return out;
}

// Makes this process the source, replacing any source recorded before, whose next
// set_source_reading then returns false. Fails when the driver is not loaded.
bool claim_source() {
    machine::Machine* m = open_machine();
    if (m == nullptr)
        return false;
    machine::detail::Lock lock;
    DriverState& s = state();
    if (s.loaded == 0)
        return false;
    // The identity is taken before ownership is recorded, so a failure here leaves the earlier
    // source in place.
    if (!memory_file_identity(claimed_machine.device, claimed_machine.inode))
        return false;
    claimed_machine.checked = std::chrono::steady_clock::now();
    s.source = machine::detail::self_owner();
    // A stored sequence would overwrite the source's reading at the next call of 0x5301.
    s.sequence_readings = 0;
    copy_name(s.source_name, "");
    copy_name(s.source_section, "");
    s.core.reading = {};
    set_pad(s, {});
    return true;
}

// Puts one period's reading, pad and names into the shared state. False means nothing was written:
// the driver is not loaded, another process is the source, or the claimed machine is gone.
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
    s.core.reading = reading;
    set_pad(s, pad);
    // The names are rewritten only when they change, so status, which reads without the lock, does
    // not meet a half-copied name in every period.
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
    // Once another source has claimed the driver, or stop_source has cleared the owner, the state
    // is no longer this process's to reset.
    if (!(s.source == machine::detail::self_owner()))
        return;
    s.source = machine::detail::Owner{};
    copy_name(s.source_name, "");
    copy_name(s.source_section, "");
    s.core.reading = {};
    set_pad(s, {});
}

// Returns false for an unknown field and then leaves both the reading and a stored sequence as
// they were.
bool set_reading_field(std::string_view field, std::int32_t value) {
    machine::Machine* m = open_machine();
    if (m == nullptr || state().loaded == 0)
        return false;
    for (const auto word : reading_word_order) {
        if (field == reading_field(word)) {
            // Ends the sequence, whose next reading would otherwise replace the value set here.
            state().sequence_readings = 0;
            // The reading is seven 16-bit words; a wider value keeps its low 16 bits.
            state().core.reading[word] =
                static_cast<std::int16_t>(static_cast<std::uint16_t>(value));
            return true;
        }
    }
    return false;
}

void set_mouse_source(MouseSource source) {
    mouse_source = source;
}

std::uint64_t device_readings_served() {
    return core.readings_served();
}

void deliver_mouse_event(std::uint16_t events, std::uint16_t buttons, std::int16_t x,
                         std::int16_t y) {
    machine::Machine* m = open_machine();
    if (m == nullptr)
        return;
    const DriverState& s = state();
    if (s.loaded == 0)
        return;
    // Events the program's handler did not ask for end here, before any register or memory is set
    // up.
    if (!takes_events(s.core, events))
        return;
    Registers regs;
    regs.ax = events;
    regs.bx = buttons;
    // Coordinates travel as 16-bit patterns, so -5 arrives as 0xFFFB.
    regs.cx = static_cast<std::uint16_t>(x);
    regs.dx = static_cast<std::uint16_t>(y);
    if ((events & base::driver::mouse_event::extended) != 0) {
        // A segment counts 16-byte paragraphs, so shifting it left by 4 gives the linear address.
        // The record is written before the call because the handler finds it through the segment
        // in SI.
        const std::uint32_t record = std::uint32_t{machine::detail::event_record_segment} << 4;
        const auto bytes = event_record(reported_reading(s.core));
        for (std::uint32_t i = 0; i < bytes.size(); ++i) m->write8(record + i, bytes[i]);
        regs.si = machine::detail::event_record_segment;
    }
    m->call(FarPtr{s.core.event_entry.segment, s.core.event_entry.offset}, regs);
}

namespace {

// The host driver's side of the core: the caller's memory is the machine's,
// the device's reading the sequence stored at load (or whatever the source
// or `mousedrv set` wrote), the pointer the input layer's of this process.
class HostSide final : public DriverSide {
  public:
    HostSide(machine::Machine& m, DriverState& s) : m_(m), s_(s) {}
    void write_caller_memory(FarAddress to, std::span<const std::uint8_t> bytes) override {
        // Counts up from the linear address, so a block that passes offset 0xFFFF runs on instead
        // of wrapping to the start of its segment.
        for (std::uint32_t i = 0; i < bytes.size(); ++i) m_.write8(to.linear() + i, bytes[i]);
    }
    // The argument goes unused because the reading is written straight into the shared
    // s_.core.reading, part of the same s.core that driver_interrupt hands to the core.
    void take_reading(Reading&) override { take_sequence_reading(m_, s_); }
    std::optional<MouseState> pointer() override {
        return mouse_source != nullptr ? mouse_source() : MouseState{};
    }
    base::driver::PadState pad() override {
        // Counted in the shared state, so status sees the calls of all processes on this machine.
        ++s_.pad_calls;
        return pad_of(s_);
    }

  private:
    machine::Machine& m_;
    DriverState& s_;
};

}  // namespace

}  // namespace platform::mousedrv

namespace platform::machine::detail {

// Function codes in AX; results in registers or in machine memory at ES:DX.
// The core serves them; the setting calls are counted for `mousedrv
// status`, and a call the core passes on goes to the vector the driver
// found at load, if any.
void driver_interrupt(Machine& m, Registers& regs) {
    namespace function = base::driver::function;
    DriverState& s = mousedrv::state();
    // Counted before the core runs, so a call counts whatever the core makes of its arguments.
    if (regs.ax == function::set_sensitivity)
        ++s.sensitivity_sets;
    else if (regs.ax == function::set_button_bit)
        ++s.button_sets;
    mousedrv::HostSide side(m, s);
    const bool served = mousedrv::with_core_registers(regs, [&](mousedrv::CoreRegisters& core) {
        return mousedrv::core.call(s.core, core, side) == mousedrv::CoreOutcome::served;
    });
    // Chains to the earlier handler only for calls the core did not serve. Without the comparison
    // with driver_entry, a saved vector pointing back at this driver would make it call itself
    // without end.
    if (!served && !s.saved_vector.is_null() && s.saved_vector != driver_entry)
        m.call(s.saved_vector, regs);
}

}  // namespace platform::machine::detail
