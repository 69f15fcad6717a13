// Until the screen is built the main menu's item returns at once.
#include "menu/directories_screen_run.h"

namespace menu {

void run_directories_screen(screen::ScreenContext&, DirectoriesScreen&, GameSettingsSet&,
                            screen::EditBuffer&) {}

}  // namespace menu
