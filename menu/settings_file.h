// The menu's side of each game's settings file <game>.ini in the directory
// named by CMOUSE: filling a record from the file and writing the record
// into it, keeping every line the menu does not edit. When CMOUSE is unset
// or empty nothing is read or written.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "menu/game_settings.h"
#include "platform/dos/file_failures.h"

namespace menu {

// A missing or unreadable file leaves the record as it is.
void load_game_settings(GameSettings& settings);
// Rewrites the existing file, or creates it. The new contents replace the old
// file only once they are completely on disk; when that fails, or the file
// cannot be written (CMOUSE unset too), the old file stays, nothing is shown,
// and the file and the reason are given back for the report on leaving.
std::optional<platform::dos::FileFailure> save_game_settings(const GameSettings& settings);

// All six, in the order doom, doom2, heretic, hexen, dark, duke3d; the save
// gives back the files it could not write, in that order.
void load_all_settings(GameSettingsSet& games);
std::vector<platform::dos::FileFailure> save_all_settings(const GameSettingsSet& games);

// The exit status after the menu left or could not start the launcher with
// a settings file unwritten.
inline constexpr int settings_not_written_status = 2;

// What the menu prints on standard error as it ends or hands over to the
// launcher: one line for each file it could not write.
void report_unsaved_settings(const std::vector<platform::dos::FileFailure>& failures);

// The same rules on file contents.
void read_settings_text(GameSettings& settings, std::string_view contents);
std::string rewritten_settings_text(const GameSettings& settings, std::string_view old_contents);
std::string new_settings_text(const GameSettings& settings);

// The second line of a new file. It holds none of the keys (compared with
// case), or a later rewrite would take it for a setting.
inline constexpr std::string_view settings_notice =
    "rem  Written by vsmenu; lines it does not edit are kept as they are.\n";

}  // namespace menu
