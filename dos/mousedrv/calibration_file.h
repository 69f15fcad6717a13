// The gameport's calibration in the driver's settings file: the section
// [Gameport] of %CMOUSE%\MOUSEDRV.INI, read at load and rewritten by
// MOUSEDRV /C with the file's other lines kept.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "dos/mousedrv/gameport_setup.h"
#include "platform/dos/byte_stream.h"

namespace mousedrv {

inline constexpr std::string_view gameport_header = "[Gameport]";

// %CMOUSE%\MOUSEDRV.INI; nullopt when CMOUSE is not set.
std::optional<std::string> settings_path();

struct CalibrationRead {
    JoystickType type = JoystickType::four_axis;
    GameportCalibration calibration = default_calibration();
    // The mapping's keys, each once with its last value, for gameport_mapping.
    std::array<MappingLine, 32> mapping_lines{};
    std::size_t mapping_line_count = 0;
    std::span<const MappingLine> mapping_keys() const {
        return {mapping_lines.data(), mapping_line_count};
    }
    std::vector<std::string> warnings;  // one line each, for a bad value
};

// The section's keys (Type, 4axis, fcs or ch; X1Min, X1Centre, X1Max,
// X1DeadZone, and the same for Y1, X2 and Y2; the mapping's keys, named as
// the host's [HostJoystick] keys; in any case) over the defaults. The section runs from its
// header to the first blank line; lines starting with ';' are comments. A
// bad value, or an axis whose Min, Centre and Max do not rise, keeps the
// default and is named in a warning.
CalibrationRead read_calibration(platform::dos::ByteSource& source);

// Where a rewrite goes, a part at a time; false when it cannot be written.
class TextSink {
  public:
    virtual bool write(std::string_view text) = 0;

  protected:
    ~TextSink() = default;
};

// The file with the section's keys set to `calibration`: every other line
// as it is, the keys written after the section's header (the section added
// at the end when there is none). False when the sink refused a part.
bool rewrite_calibration(platform::dos::ByteSource& source, const GameportCalibration& calibration,
                         TextSink& out);

}  // namespace mousedrv
