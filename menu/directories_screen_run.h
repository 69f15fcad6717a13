// The Set Directories screen, opened from the main menu.
#pragma once

#include "menu/directories_screen.h"
#include "menu/game_settings.h"
#include "screen/context.h"
#include "screen/text_field.h"

namespace menu {

// Edits the six games' directories; they change only when it is left with
// OK. Returns to the main menu, which draws itself again.
void run_directories_screen(screen::ScreenContext& context, DirectoriesScreen& table,
                            GameSettingsSet& games, screen::EditBuffer& buffer);

}  // namespace menu
