// The main menu: the six games, Set Directories and Exit.
#pragma once

#include "menu/menu_session.h"

namespace menu {

// Draws the main menu with the focus on DOOM.
void draw_main_menu(MenuSession& session);

enum class MainMenuEnd { leave, launch };

// Runs the drawn main menu until Exit or Esc, or until a setup screen's
// Launch Game (the session then names the game).
MainMenuEnd run_main_menu(MenuSession& session);

}  // namespace menu
