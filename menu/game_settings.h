// The menu's record of one game's settings, the six games in menu order and
// the settings every game starts with; their names and titles come from the
// game table (base/games.h).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/games.h"

namespace menu {

enum class Game : std::uint8_t { doom, doom2, heretic, hexen, dark, duke3d };
inline constexpr std::size_t game_count = 6;

// A text field of the record: at most 79 characters and a terminating zero.
using TextField = std::array<char, 80>;

struct GameSettings {
    const char* name = "";  // names the settings file; the launcher's first argument
    std::int16_t forward_medium_speed = 0;  // slider "Forward" (FMS)
    std::int16_t forward_fast_speed = 0;    // slider "Forward + Button" (FFS)
    std::int16_t side_medium_speed = 0;     // slider "Strafe" (SMS)
    std::int16_t side_fast_speed = 0;       // slider "Strafe + Button" (SFS)
    std::int16_t spinner_speed = 0;         // spinner sensitivity (SS)
    std::int16_t forward_medium_speed_max = 0, forward_fast_speed_max = 0;
    std::int16_t side_medium_speed_max = 0, side_fast_speed_max = 0, spinner_speed_max = 0;
    // Weapon index 0-6 on each hat direction; the file holds index + 1.
    std::int16_t hat_north = 0, hat_east = 0, hat_south = 0, hat_west = 0;
    TextField directory{};
    TextField alternate{};
};

using GameSettingsSet = std::array<GameSettings, game_count>;

std::string_view field_text(const TextField& field);
// Cut to 79 characters.
void set_field_text(TextField& field, std::string_view text);

// What a game's settings file holds besides the alternate and directory
// lines, which every game has.
enum class FileLayout : std::uint8_t {
    speeds_and_hats,     // speed block and hat block
    speeds,              // speed block
    speeds_and_spinner,  // speed block and "SS"
    text_only,           // nothing else
};

enum class SetupScreen : std::uint8_t { doom, heretic_hexen, dark, duke3d };

// One game of the menu: main-menu item (index + 1), settings file name, setup
// screen and the title put into that screen before it is shown.
struct MenuGame {
    Game game = Game::doom;
    const char* name = "";
    SetupScreen screen = SetupScreen::doom;
    const char* screen_title = "";
    FileLayout file_layout = FileLayout::text_only;
};

constexpr std::size_t game_index(Game game) {
    return static_cast<std::size_t>(game);
}

// The menu's games are the game table's types 1 to 6 (base/games.h), which
// gives their names and titles.
constexpr const base::games::Game& table_row(Game game) {
    return base::games::game_row(static_cast<base::games::GameType>(game_index(game) + 1));
}
// The rows with a menu title are exactly the menu's games.
static_assert([] {
    for (int type = 1; type < base::games::game_type_count; ++type)
        if ((*base::games::games[static_cast<std::size_t>(type)].menu_title != '\0') !=
            (type <= static_cast<int>(game_count)))
            return false;
    return true;
}());

constexpr MenuGame menu_game(Game game, SetupScreen screen, FileLayout file_layout) {
    return {game, table_row(game).name, screen, table_row(game).menu_title, file_layout};
}

inline constexpr std::array<MenuGame, game_count> menu_games = {{
    menu_game(Game::doom, SetupScreen::doom, FileLayout::speeds_and_hats),
    menu_game(Game::doom2, SetupScreen::doom, FileLayout::speeds_and_hats),
    menu_game(Game::heretic, SetupScreen::heretic_hexen, FileLayout::speeds),
    menu_game(Game::hexen, SetupScreen::heretic_hexen, FileLayout::speeds),
    menu_game(Game::dark, SetupScreen::dark, FileLayout::text_only),
    menu_game(Game::duke3d, SetupScreen::duke3d, FileLayout::speeds_and_spinner),
}};

// The layout of the game named `name`; text_only for a name the menu lacks.
FileLayout file_layout_of(std::string_view name);

namespace detail {
constexpr GameSettings settings_with(Game game, std::int16_t medium, std::int16_t fast,
                                     std::int16_t spinner_speed) {
    GameSettings s;
    s.name = table_row(game).name;
    s.forward_medium_speed = s.side_medium_speed = medium;
    s.forward_fast_speed = s.side_fast_speed = fast;
    s.forward_medium_speed_max = s.forward_fast_speed_max = fast;
    s.side_medium_speed_max = s.side_fast_speed_max = fast;
    s.spinner_speed = s.spinner_speed_max = spinner_speed;
    return s;
}
constexpr GameSettings doom_settings(Game game) {
    GameSettings s = settings_with(game, 25, 50, 0);
    s.hat_north = 4;  // Rocket Launcher
    s.hat_east = 5;   // Plasma
    s.hat_south = 6;  // BFG9000
    s.hat_west = 2;   // Shotgun
    return s;
}
}  // namespace detail

// The settings of each game before any file is read: the live records start
// as these, and the Default button copies from them.
inline constexpr GameSettingsSet default_game_settings = {
    detail::doom_settings(Game::doom),
    detail::doom_settings(Game::doom2),
    detail::settings_with(Game::heretic, 25, 50, 0),
    detail::settings_with(Game::hexen, 25, 50, 0),
    detail::settings_with(Game::dark, 0, 0, 0),
    detail::settings_with(Game::duke3d, 40, 90, 8),
};

}  // namespace menu
