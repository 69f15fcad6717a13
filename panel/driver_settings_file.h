// The driver's settings file, "%CMOUSE%\mousedrv.ini": the panel writes the
// button mapping and the spinner sensitivity into the key lines of its
// [VorlanStriker] section, so that the driver starts with them next time.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "panel/panel_records.h"
#include "platform/dos/file_failures.h"

namespace panel {

// Longest path the driver's 128-byte path buffer holds.
constexpr std::size_t max_settings_path_chars = 127;

// "%CMOUSE%\mousedrv.ini"; nullopt when CMOUSE is unset or the path is longer
// than max_settings_path_chars (cutting it would name a different file).
std::optional<std::string> driver_settings_path();

// The mask 1 << number as eight '0' or '1' characters, most significant
// first: "00000100" for number 2.
std::string button_mask_text(std::uint16_t number);

// The file's new contents for its old ones. Lines are taken in pieces as a
// DOS text file is read (at most 127 characters, CR LF counting as one; a
// carriage return without a line feed after it ends a line too); in the
// section, which runs from the first piece starting "[VorlanStriker]" to
// the first blank piece or the end, every piece starting with a key name is
// replaced by "key=value" and the piece's line end (a piece that ends its
// line and holds a "LanguageID=" where the language choice starts one of
// its 79-character pieces keeps that part as a line after it); every other
// piece keeps its bytes. The keys the section lacks follow its header line, in the order
// Trigger, Top, Thumb, SmallTop, sensitivity; a file without the section gets
// it at its end, after a blank line unless its last line is blank. Lines
// the panel adds end as the file's first line does (CR LF in a file without
// one).
std::string rewritten_driver_settings(std::string_view old_contents, const ButtonMapping& mapping,
                                      std::int16_t sensitivity);

// Rewrites the settings file with `mapping` and `sensitivity`, or creates it
// with the section alone, replacing it whole so that a failure at any point
// leaves it as it was. Shows nothing; gives back the file and the reason
// when it was not written: CMOUSE unset (or, for a new file, empty), a path
// that does not fit, a file that cannot be read or replaced.
std::optional<platform::dos::FileFailure> write_driver_settings(const ButtonMapping& mapping,
                                                                std::int16_t sensitivity);

}  // namespace panel
