// The four game setup screens, each run for one game's live settings.
#pragma once

#include "menu/menu_session.h"
#include "menu/setup_screen.h"

namespace menu {

// DOOM and DOOM II: the speed sliders and the hat switch grid.
SetupExit run_doom_screen(MenuSession& session, Game game);
// Heretic and Hexen: the speed sliders.
SetupExit run_heretic_hexen_screen(MenuSession& session, Game game);
// Duke Nukem 3D: the speed sliders and the spinner sensitivity.
SetupExit run_duke3d_screen(MenuSession& session);
// Dark Forces: the alternate line and the buttons; OK saves every file.
SetupExit run_dark_screen(MenuSession& session);

}  // namespace menu
