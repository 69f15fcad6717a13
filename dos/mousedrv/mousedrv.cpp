// MOUSEDRV.COM: the resident driver stand-in for DOS. Loads resident on
// INT 33h with a simulated Vorlan Striker or Gyrox 2 and passes every call
// it does not serve on to the handler before it; MOUSEDRV /U unloads it.
#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>

#include "base/driver_protocol.h"
#include "dos/mousedrv/calibration.h"
#include "dos/mousedrv/calibration_file.h"
#include "dos/mousedrv/gameport_setup.h"
#include "dos/mousedrv/options.h"
#include "dos/mousedrv/resident.h"
#include "dos/runtime/interrupts.h"
#include "dos/runtime/program.h"
#include "platform/link/read_file.h"
#include "platform/machine/driver_settings.h"
#include "platform/machine/reading_setting.h"

namespace {

constexpr int status_ok = 0;
constexpr int status_refused = 1;
constexpr int status_usage = 2;
constexpr auto driver_vector = static_cast<std::uint8_t>(base::driver::vector);
// Readings files are read as streams; their readings stay resident at the
// end of the resident part, 14 bytes each.
constexpr std::uint32_t max_readings_file_bytes = 12 * 1024;
constexpr std::size_t max_readings = 512;

constexpr const char* help_text =
    "MOUSEDRV [/D:<device>] [/R:<file>|/G[:<type>]] [/S:<n>] | /C | /U\n"
    "The driver stand-in: stays resident on INT 33h with a simulated device.\n"
    "  /D:  the device: STRIKER, the Vorlan Striker; GYROX, the Gyrox 2; NONE;\n"
    "       or its code\n"
    "  /R:  a readings file, a line \"x y z pitch roll yaw buttons\" for each\n"
    "       call of function 5301h, the last repeating (# comments)\n"
    "  /G   the gameport: its sticks and buttons give the Striker's reading,\n"
    "       calibrated by the [Gameport] section of %CMOUSE%\\MOUSEDRV.INI;\n"
    "       /G:4AXIS, /G:FCS (the hat on stick 2's Y) or /G:CH (six buttons and\n"
    "       the hat) as DOSBox's joysticktype, over the section's Type (4AXIS)\n"
    "  /C   calibrate the gameport and write the section\n"
    "  /S:  the spinner sensitivity, 0 to 400 (100), over 6DSensitivityYaw of the\n"
    "       [VorlanStriker] section of %CMOUSE%\\MOUSEDRV.INI, read at load with\n"
    "       its 6DButtonMap* masks\n"
    "  /U   unload it\n";
static_assert(base::driver::lists_device_names(help_text));
static_assert(base::driver::max_sensitivity == 400 && base::driver::default_sensitivity == 100,
              "help_text names the sensitivity's range and default");

// What the resident copy reports about itself: the program segment to free, the handler to put
// back, and the entry to compare with the current vector.
struct Found {
    std::uint16_t psp = 0;
    dos::FarPointer previous;
    dos::FarPointer entry;
};

// The resident MOUSEDRV, if INT 33h reaches one.
std::optional<Found> find_resident() {
    // With a null vector there is no handler to ask, and raising the interrupt would jump to
    // address 0.
    if (dos::get_vector(driver_vector).is_null())
        return std::nullopt;
    dos::Registers regs;
    regs.ax = mousedrv::identify_function;
    dos::raise_interrupt(driver_vector, regs);
    // A handler that does not know the function is told apart by AX: only the agreed answer
    // counts, and the other registers are read only after it matched.
    if (regs.ax != mousedrv::installed_answer)
        return std::nullopt;
    // A far pointer is written offset first, so DX comes before CX and DI before ES. The order
    // must match what the resident part puts in these registers.
    return Found{regs.bx, {regs.dx, regs.cx}, {regs.di, regs.es}};
}

int unload() {
    const std::optional<Found> found = find_resident();
    if (!found) {
        std::printf("MOUSEDRV is not loaded.\n");
        return status_refused;
    }
    // The identify call may have reached the driver through a later program's handler. Restoring
    // the vector then would cut that program off, and freeing the memory could leave it passing
    // calls to a handler that is gone.
    if (dos::get_vector(driver_vector) != found->entry) {
        std::printf("MOUSEDRV cannot be unloaded: another program hooked INT 33h after it.\n");
        return status_refused;
    }
    // The vector is restored before the memory is freed, so no interrupt can arrive at a released
    // entry.
    dos::set_vector(driver_vector, found->previous);
    if (!dos::free_program_memory(found->psp)) {
        std::printf("MOUSEDRV is unloaded, but DOS did not take its memory back.\n");
        // The status is a refusal although the vector is already restored: only the memory remains
        // taken, and a second /U will not find the driver through the vector.
        return status_refused;
    }
    std::printf("MOUSEDRV unloaded.\n");
    return status_ok;
}

// A source's bytes, counted, that ends once it has given one byte more than
// `limit`: a file is measured without being read far past its limit.
class CountedSource final : public platform::dos::ByteSource {
  public:
    CountedSource(platform::dos::ByteSource& source, std::uint32_t limit)
        : source_(source), limit_(limit) {}
    std::size_t read_bytes(void* buffer, std::size_t count) override {
        const std::size_t got =
            source_.read_bytes(buffer, std::min<std::size_t>(count, limit_ + 1 - counted_));
        counted_ += static_cast<std::uint32_t>(got);
        return got;
    }
    bool read_failed() const override { return source_.read_failed(); }
    bool over_limit() const { return counted_ > limit_; }
    // Reads on to the end, or until the limit is passed.
    void measure_rest() {
        std::array<char, 64> block{};
        while (!over_limit() && read_bytes(block.data(), block.size()) > 0) {
        }
    }

  private:
    platform::dos::ByteSource& source_;
    std::uint32_t limit_ = 0;
    std::uint32_t counted_ = 0;
};

// How many readings the file holds, read once without keeping them; nullopt,
// with the message printed, for a file that is refused. Its size is checked
// first, then its lines, then the count.
std::optional<std::size_t> count_readings(const std::string& path,
                                          platform::files::FileReader& file) {
    CountedSource counted(file, max_readings_file_bytes);
    std::size_t count = 0;
    std::string error;
    {
        platform::mousedrv::ReadingsStream stream(counted);
        while (stream.next()) ++count;
        error = stream.error();
    }
    counted.measure_rest();
    if (counted.read_failed()) {
        std::printf("MOUSEDRV: cannot read %s\n", path.c_str());
        return std::nullopt;
    }
    if (counted.over_limit()) {
        std::printf("MOUSEDRV: %s is larger than %u bytes\n", path.c_str(),
                    static_cast<unsigned>(max_readings_file_bytes));
        return std::nullopt;
    }
    static_assert(max_readings == 512, "the message names the most readings");
    if (!error.empty() || count == 0 || count > max_readings) {
        std::printf("MOUSEDRV: %s: %s\n", path.c_str(),
                    !error.empty() ? error.c_str()
                    : count == 0   ? "no readings"
                                   : "more than 512 readings");
        return std::nullopt;
    }
    return count;
}

// The file's readings, in exactly the room they take on the heap, until
// going resident moves them to the resident part's end. The file is read
// twice, first to check and count them.
std::optional<std::vector<base::driver::Reading>> read_readings(const std::string& path) {
    std::optional<platform::files::FileReader> file = platform::files::FileReader::open(path);
    if (!file) {
        std::printf("MOUSEDRV: cannot read %s\n", path.c_str());
        return std::nullopt;
    }
    const std::optional<std::size_t> count = count_readings(path, *file);
    if (!count)
        return std::nullopt;
    std::vector<base::driver::Reading> readings;
    readings.reserve(*count);
    if (file->seek(0)) {
        platform::mousedrv::ReadingsStream stream(*file);
        while (readings.size() < *count) {
            const std::optional<base::driver::Reading> reading = stream.next();
            if (!reading)
                break;
            readings.push_back(*reading);
        }
    }
    // A file that changed between the two readings.
    if (readings.size() < *count) {
        std::printf("MOUSEDRV: cannot read %s\n", path.c_str());
        return std::nullopt;
    }
    return readings;
}

// Codes given as plain numbers have no name here: /D:7 is reported as "device (device code 7)"
// unless 7 is one of the cases.
const char* device_name(std::uint16_t code) {
    switch (code) {
        case base::driver::code_striker:
            return "Vorlan Striker";
        case base::driver::code_gyrox:
            return "Gyrox 2";
        case 0:
            return "no device";
        default:
            return "device";
    }
}

// `settings` from the [VorlanStriker] section of %CMOUSE%\MOUSEDRV.INI, its
// warnings printed one a line; the defaults without the file.
void read_driver_settings(platform::mousedrv::DriverSettings& settings) {
    const std::optional<std::string> path = mousedrv::settings_path();
    std::optional<platform::files::FileReader> file =
        path ? platform::files::FileReader::open(*path) : std::nullopt;
    if (!file)
        return;
    platform::mousedrv::take_driver_settings(*file, settings);
    for (const std::string& warning : settings.warnings)
        std::printf("MOUSEDRV: %s\n", warning.c_str());
    std::vector<std::string>().swap(settings.warnings);  // their room goes back to the heap
}

// The file's button masks, set through the driver's own function.
void set_button_bits(mousedrv::Resident& resident, const std::uint16_t (&button_bits)[4]) {
    for (std::uint16_t button = 0; button < 4; ++button) {
        dos::Registers regs;
        regs.ax = base::driver::function::set_button_bit;
        regs.bx = button_bits[button];
        regs.cx = button;
        resident.on_interrupt(regs);
    }
}

int load(const mousedrv::Options& options) {
    if (find_resident()) {
        std::printf("MOUSEDRV is already loaded; MOUSEDRV /U unloads it.\n");
        return status_refused;
    }
    platform::mousedrv::DriverSettings settings;
    read_driver_settings(settings);
    mousedrv::DeviceSetup setup;
    setup.device_code = options.device_code;
    setup.sensitivity = options.sensitivity_given ? options.sensitivity : settings.sensitivity;
    std::vector<base::driver::Reading> readings;
    if (!options.readings_path.empty()) {
        auto read = read_readings(options.readings_path);
        if (!read)
            return status_usage;
        readings = std::move(*read);
        setup.readings = mousedrv::resident_readings(readings.size());
    }
    if (options.gameport) {
        if (!mousedrv::read_gameport()) {
            std::printf(
                "MOUSEDRV: no gameport: the BIOS has no joystick service (INT 15h AH=84h).\n"
                "In DOSBox, set joysticktype=auto (or 4axis) in [joystick].\n");
            return status_usage;
        }
        setup.gameport = true;
        setup.gameport_settings = mousedrv::load_gameport_settings(options.joystick_type);
    }
    const mousedrv::JoystickType joystick_type = setup.gameport_settings.type;
    mousedrv::Resident& resident = mousedrv::resident;
    resident.set_up(setup);
    set_button_bits(resident, settings.button_bits);
    std::optional<dos::InterruptEntry> entry =
        dos::InterruptEntry::claim(resident, mousedrv::entry_stack);
    if (!entry) {
        std::printf("MOUSEDRV: not enough memory\n");
        return status_refused;
    }
    auto* hook = new dos::VectorHook(driver_vector, *entry);
    resident.placed(entry->address(), hook->previous());
    std::printf("MOUSEDRV: %s (device code %u) on INT 33h", device_name(options.device_code),
                static_cast<unsigned>(options.device_code));
    if (!options.readings_path.empty())
        std::printf(", readings from %s", options.readings_path.c_str());
    if (options.gameport)
        std::printf(", reading the gameport (%s)", mousedrv::joystick_type_name(joystick_type));
    std::printf(".\n");
    std::fflush(stdout);
    mousedrv::stay_resident(readings, status_ok);
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv, argv + argc);
    const mousedrv::ParsedOptions parsed = mousedrv::parse_options(args);
    if (!parsed.error.empty()) {
        std::printf("MOUSEDRV: %s\n%s", parsed.error.c_str(), help_text);
        return status_usage;
    }
    switch (parsed.options.action) {
        case mousedrv::Options::Action::help:
            std::printf("%s", help_text);
            return status_ok;
        case mousedrv::Options::Action::unload:
            return unload();
        case mousedrv::Options::Action::calibrate:
            return mousedrv::calibrate();
        case mousedrv::Options::Action::load:
            break;
    }
    return load(parsed.options);
}
