// What the menu's screens share while the program runs: the drawing and
// input context, the fitted screen tables, the six games' live settings,
// the one edit buffer of all text fields and the menu's own arguments.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "menu/game_settings.h"
#include "menu/menu_tables.h"
#include "screen/context.h"
#include "screen/text_field.h"

namespace menu {

struct MenuSession {
    MenuSession(screen::ScreenContext& menu_context, MenuTables& menu_tables)
        : context(menu_context), tables(menu_tables) {}

    screen::ScreenContext& context;
    MenuTables& tables;
    GameSettingsSet games = default_game_settings;
    screen::EditBuffer edit_buffer;
    std::vector<std::string> menu_arguments;  // the menu's arguments after its name
    // Set by a setup screen's Launch Game button: the screens unwind, then
    // the program hands over to the launcher for this game.
    std::optional<Game> launch_requested;
};

}  // namespace menu
