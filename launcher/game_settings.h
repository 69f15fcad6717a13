// The game settings file <game>.ini in the driver's directory, and the
// per-game defaults of the launcher's settings record.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "launcher/settings.h"

namespace launcher {

// Debug flag 0 and the defaults of the record's game type; every other
// field 0 and the directory empty. The device kind is kept.
void fill_launch_defaults(LaunchSettings& settings);

// The key token and the value token of one line piece: tokens are separated
// by runs of spaces and equals signs only. Nullopt when either is missing.
std::optional<std::pair<std::string_view, std::string_view>> split_setting_line(
    std::string_view piece);

// Applies one line piece (at most 79 characters, line feed included) to the
// record: a known key stores its value within its range; anything else is
// ignored. True when the line changed a setting.
bool apply_setting_line(LaunchSettings& settings, std::string_view piece);

// A numeric key whose value holds no digits ("FMS = fast"): it reads as 0,
// and the key's range then applies.
struct NotANumber {
    int line_number = 0;  // the file's line, counted from 1
    std::string key;      // the key token as written
    std::string value;    // the value token, without its line end
};

// The line vslaunch prints on standard error for one such value, without
// its line end.
std::string not_a_number_warning(std::string_view path, const NotANumber& not_number);

// "<game>.ini" for the record's game type.
std::string settings_file_name(GameType type);

enum class SettingsResult { read = 0, no_cmouse = -1, cannot_open = -2 };

// Reads "%CMOUSE%\<game>.ini" into the record; a numeric value without
// digits is named on standard error.
SettingsResult read_game_settings(LaunchSettings& settings);

// Applies the contents of a settings file to the record, line piece by line
// piece as read_game_settings reads the file; gives back the numeric values
// that held no digits, in the order of the file.
std::vector<NotANumber> apply_settings_text(LaunchSettings& settings, std::string_view contents);

}  // namespace launcher
