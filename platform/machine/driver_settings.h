// The driver's settings in the [VorlanStriker] section of mousedrv.ini, the
// same for the host's driver stand-in and MOUSEDRV.COM: the spinner's
// sensitivity and the Striker's button masks, read as a stream.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/driver_protocol.h"
#include "base/text.h"
#include "platform/dos/byte_stream.h"

namespace platform::mousedrv {

inline constexpr std::string_view driver_settings_header = "[VorlanStriker]";

// Sensitivity and button masks from the [VorlanStriker] section of
// "%CMOUSE%\mousedrv.ini"; what is missing or bad keeps its default, and a
// bad value or a CMOUSE directory that is not there adds a warning naming
// it and what is used instead.
struct DriverSettings {
    std::uint16_t sensitivity = base::driver::default_sensitivity;
    std::uint16_t button_bits[4] = {1, 2, 4, 8};
    std::vector<std::string> warnings;
};

// Gives `take` each line of one section (`header` such as "[VorlanStriker]",
// in column 0) as it is read from `source`, up to the first blank line, so
// that a file of any length is read in a window. A line ends at a line
// feed, at CR LF or at a carriage return without a line feed after it; a
// line is taken in pieces of at most 127 bytes, of which the first counts
// and the rest of an over-long line is dropped.
template <typename Take>
void take_driver_ini_section(dos::ByteSource& source, std::string_view header, Take&& take);
using IniLineTaker = std::function<void(std::string_view line)>;

// Sets `settings` from the [VorlanStriker] section of `source`, adding a
// warning for each bad value.
void take_driver_settings(dos::ByteSource& source, DriverSettings& settings);

namespace detail {
inline constexpr std::size_t ini_piece_chars = 127;
}

template <typename Take>
void take_driver_ini_section(dos::ByteSource& source, std::string_view header, Take&& take) {
    dos::LinePieces pieces(source, detail::ini_piece_chars,
                           base::LineEnds::line_feed_or_carriage_return);
    bool in_section = false;
    bool at_line_start = true;
    while (const std::optional<std::string_view> piece = pieces.next()) {
        // A NUL ends the piece's text, as it ends the string fgets fills; the
        // piece after such a text goes on with its line.
        const std::string_view text = piece->substr(0, piece->find('\0'));
        const bool starts_line = at_line_start;
        at_line_start = text.size() == piece->size() && pieces.ended_line();
        if (!starts_line)
            continue;  // the rest of an over-long line
        if (!in_section) {
            in_section = text.starts_with(header);
            continue;
        }
        if (base::trim_blanks(text).empty())
            break;  // a blank line ends the section
        take(text);
    }
}

}  // namespace platform::mousedrv
