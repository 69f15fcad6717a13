/*
 * Answers the launcher's type and name questions from the shared game table, turning its "none"
 * result into an empty optional.
 */
#include "launcher/game_table.h"

namespace launcher {

bool is_game(int type) {
    return base::games::is_game(type);
}

const char* game_name(GameType type) {
    return base::games::game_row(type).name;
}

std::optional<GameType> find_game(std::string_view name) {
    const GameType type = base::games::find_game(name);
    if (type == GameType::none)
        return std::nullopt;
    return type;
}

}  // namespace launcher
