/*
 * Reads the gameport's calibration for the driver and lets the user measure a new one.
 * load_gameport_settings() combines the settings file with a joystick type the caller may give.
 * calibrate() samples the sticks until a button is pressed, keeping the lowest and highest value
 * of each axis and taking the resting position from the last sample. It then merges the result
 * into the file's values and writes them through a temporary file, so that a failed write does not
 * cost the user the old settings.
 */
#include "dos/mousedrv/calibration.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>

#include "dos/mousedrv/calibration_file.h"
#include "dos/mousedrv/gameport_setup.h"
#include "dos/runtime/interrupts.h"
#include "dos/runtime/program.h"
#include "platform/dos/byte_stream.h"
#include "platform/dos16/dos_calls.h"
#include "platform/link/read_file.h"

namespace mousedrv {
namespace {

constexpr int status_ok = 0;
// For a cancelled calibration or a file that cannot be written; the usage status covers a missing
// CMOUSE and a gameport that does not answer.
constexpr int status_refused = 1;
constexpr int status_usage = 2;
constexpr std::uint8_t keyboard_services = 0x16;
constexpr std::uint8_t escape_key = 0x1B;
constexpr const char* axis_labels[gameport_axes] = {"X1", "Y1", "X2", "Y2"};

// The key typed, if one waits (INT 16h AH=01h, then AH=00h to take it).
std::optional<std::uint8_t> typed_key() {
    dos::Registers check;
    check.set_ah(0x01);
    dos::raise_interrupt(keyboard_services, check);
    // The check sets the zero flag when no key waits. Going straight to AH=00h would block until a
    // key comes and stall the sampling in calibrate().
    if ((check.flags & dos::Registers::zero_flag) != 0)
        return std::nullopt;
    dos::Registers read;
    read.set_ah(0x00);
    dos::raise_interrupt(keyboard_services, read);
    return read.al();
}

// The file's calibration, or the defaults when there is none.
CalibrationRead read_settings(const std::optional<std::string>& path) {
    // No path and a file that does not open end the same way: an empty text is parsed, so the
    // defaults come from read_calibration() itself.
    std::optional<platform::files::FileReader> file =
        path ? platform::files::FileReader::open(*path) : std::nullopt;
    if (!file) {
        platform::dos::TextSource empty("");
        return read_calibration(empty);
    }
    return read_calibration(*file);
}

class HandleSink final : public TextSink {
  public:
    explicit HandleSink(dos_platform::FileHandle& file) : file_(file) {}
    bool write(std::string_view text) override {
        // The length is passed as 16 bits, so one piece of text must stay under 65536 bytes.
        return file_.write(text.data(), static_cast<std::uint16_t>(text.size()));
    }

  private:
    dos_platform::FileHandle& file_;
};

// The settings file with the section rewritten: written beside it as
// MOUSEDRV.$$$, which then takes its place. DOS's rename replaces nothing,
// so the old file steps aside as MOUSEDRV.$$O first and comes back when the
// new one cannot take its place. A file that is there but cannot be read is
// left as it is.
bool write_settings(const std::string& path, const GameportCalibration& calibration) {
    // Keeps the trailing backslash: C:\MOUSE\MOUSEDRV.INI gives C:\MOUSE\. Without a backslash
    // npos + 1 wraps to 0 and the folder is empty, which means the current directory.
    const std::string folder = path.substr(0, path.rfind('\\') + 1);
    const std::string temporary = folder + "MOUSEDRV.$$$";
    const std::string stepped_aside = folder + "MOUSEDRV.$$O";
    // Asked apart from opening, to tell a missing file, which is created, from an unreadable one,
    // which must not be replaced.
    const bool exists = dos_platform::file_exists(path.c_str());
    std::optional<platform::files::FileReader> file = platform::files::FileReader::open(path);
    if (exists && !file)
        return false;
    std::optional<dos_platform::FileHandle> out =
        dos_platform::FileHandle::create(temporary.c_str());
    if (!out)
        return false;
    bool written = false;
    {
        HandleSink sink(*out);
        if (file) {
            // A read error could look like the end of the file, so it is checked after the copy;
            // otherwise a shortened file might replace the whole one.
            written = rewrite_calibration(*file, calibration, sink) && !file->read_failed();
        } else {
            platform::dos::TextSource empty("");
            written = rewrite_calibration(empty, calibration, sink);
        }
    }
    // The old file has to be closed before it is renamed below.
    file.reset();
    // close() stands first so that it runs even after a failed write; its own failure counts as a
    // failed write too.
    written = out->close() && written;
    if (written && !exists)
        written = dos_platform::rename_file(temporary.c_str(), path.c_str());
    else if (written) {
        // A copy left by an earlier run would make the next rename fail.
        dos_platform::delete_file(stepped_aside.c_str());
        written = dos_platform::rename_file(path.c_str(), stepped_aside.c_str());
        if (written && !dos_platform::rename_file(temporary.c_str(), path.c_str())) {
            dos_platform::rename_file(stepped_aside.c_str(), path.c_str());
            written = false;
        }
        if (written)
            dos_platform::delete_file(stepped_aside.c_str());
    }
    if (!written)
        dos_platform::delete_file(temporary.c_str());
    return written;
}

void print_no_gameport() {
    std::printf(
        "MOUSEDRV: no gameport: the BIOS has no joystick service (INT 15h AH=84h).\n"
        "In DOSBox, set joysticktype=auto (or 4axis) in [joystick].\n");
}

}  // namespace

GameportSettings load_gameport_settings(std::optional<JoystickType> type) {
    const CalibrationRead read = read_settings(settings_path());
    for (const std::string& warning : read.warnings) std::printf("MOUSEDRV: %s\n", warning.c_str());
    // The caller's type wins over the file's, and the mapping is built for the type chosen.
    const JoystickType chosen = type.value_or(read.type);
    return {chosen, read.calibration,
            gameport_mapping(chosen, read.calibration, read.mapping_keys())};
}

int calibrate() {
    const std::optional<std::string> path = settings_path();
    if (!path) {
        std::printf(
            "MOUSEDRV: CMOUSE is not set: set it to the driver's directory, such as\n"
            "SET CMOUSE=C:\\MOUSE, for MOUSEDRV.INI.\n");
        return status_usage;
    }
    std::optional<GameportSample> sample = read_gameport();
    if (!sample) {
        print_no_gameport();
        return status_usage;
    }
    std::printf(
        "Move the sticks to all their corners, then let them go and press a button.\n"
        "Esc cancels.\n");
    // A button held at the start is let go first.
    while (sample && sample->pressed != 0) sample = read_gameport();
    if (!sample) {
        print_no_gameport();
        return status_usage;
    }
    // Both ends start from the first sample with no button down, so they hold measured values from
    // the start.
    std::array<std::uint16_t, gameport_axes> lowest = sample->axes;
    std::array<std::uint16_t, gameport_axes> highest = sample->axes;
    while (sample->pressed == 0) {
        // Without a waiting key the empty optional compares unequal to Esc. Other keys are taken
        // and dropped.
        if (typed_key() == escape_key) {
            std::printf("MOUSEDRV: calibration cancelled; MOUSEDRV.INI is as it was.\n");
            return status_refused;
        }
        for (std::size_t a = 0; a < gameport_axes; ++a) {
            lowest[a] = std::min(lowest[a], sample->axes[a]);
            highest[a] = std::max(highest[a], sample->axes[a]);
        }
        std::optional<GameportSample> next = read_gameport();
        if (!next) {
            print_no_gameport();
            return status_usage;
        }
        sample = next;
    }
    // Starts from the values in force, so an axis that is skipped below keeps its old ones.
    GameportCalibration calibration = read_settings(path).calibration;
    for (std::size_t a = 0; a < gameport_axes; ++a) {
        // The sample with the button down ended the loop before it was counted in the range; it
        // serves as the centre, the sticks having been let go.
        const std::uint16_t centre = sample->axes[a];
        // The centre must lie strictly inside the range: 20, 60, 110 is taken, while an axis that
        // reads 0 throughout fails.
        if (lowest[a] < centre && centre < highest[a]) {
            calibration[a].minimum = lowest[a];
            calibration[a].centre = centre;
            calibration[a].maximum = highest[a];
        } else {
            std::printf("%s did not move both ways: its calibration is kept.\n", axis_labels[a]);
        }
        std::printf("%s: %u %u %u\n", axis_labels[a], static_cast<unsigned>(calibration[a].minimum),
                    static_cast<unsigned>(calibration[a].centre),
                    static_cast<unsigned>(calibration[a].maximum));
    }
    if (!write_settings(*path, calibration)) {
        std::printf("MOUSEDRV: %s cannot be written.\n", path->c_str());
        return status_refused;
    }
    std::printf("MOUSEDRV: the calibration is in %s.\n", path->c_str());
    return status_ok;
}

}  // namespace mousedrv
