// Handing over to the launcher: the argument vector and the replacement of
// the menu's process.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "menu/menu_session.h"

namespace menu {

// Entries of the launcher's argument vector, its closing null included.
inline constexpr std::size_t launcher_vector_entries = 100;

// "vslaunch", the game's name, the words of the alternate line (runs of
// characters other than space, tab, CR, LF, VT and FF), then the menu's own
// arguments; whatever would not fit beside the closing null is dropped.
std::vector<std::string> launcher_arguments(std::string_view game_name,
                                            std::string_view alternate_line,
                                            const std::vector<std::string>& menu_arguments);

// Saves all six settings files, leaves graphics mode, reports on standard
// error the files it could not write and replaces the process with the
// launcher for `game`, the alternate line taken from the edit buffer; the
// launcher is looked for beside vsmenu, then in the current directory, then
// along PATH. Returns only when it could not be started, after saying so on
// standard error, with the exit status to end with (that of an unwritten
// file when there was one).
int launch_game(MenuSession& session, Game game);

}  // namespace menu
