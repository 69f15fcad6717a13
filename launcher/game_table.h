// The launcher's view of the game table (base/games.h): the names the
// command line and the settings files use, indexed by game type.
#pragma once

#include <optional>
#include <string_view>

#include "launcher/settings.h"

namespace launcher {

// Table name of a game type ("none" for 0 and anything out of range).
const char* game_name(GameType type);

// The game type whose name matches, case ignored; types 1 to 11 only.
std::optional<GameType> find_game(std::string_view name);

// True for the types 1 to 11.
bool is_game(int type);

}  // namespace launcher
