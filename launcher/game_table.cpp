/*
 * Translates between game types and their table names through one array whose index is the numeric
 * type, so its order must follow the enum. Entry 0 only serves as the fallback name: the search
 * starts at 1, so the text "none" finds no game.
 */
#include "launcher/game_table.h"

#include <array>

#include "base/text.h"

namespace launcher {

namespace {

constexpr std::array<const char*, game_type_count> game_names = {
    "none",   "doom",  "doom2", "heretic", "hexen",   "dark",
    "duke3d", "quake", "d2",    "blood",   "rampage", "sw",
};

}  // namespace

bool is_game(int type) {
    return type >= 1 && type < game_type_count;
}

const char* game_name(GameType type) {
    const int index = static_cast<int>(type);
    return is_game(index) ? game_names[static_cast<std::size_t>(index)] : game_names[0];
}

std::optional<GameType> find_game(std::string_view name) {
    for (int type = 1; type < game_type_count; ++type)
        if (base::equals_ignoring_case(name, game_names[static_cast<std::size_t>(type)]))
            return static_cast<GameType>(type);
    return std::nullopt;
}

}  // namespace launcher
