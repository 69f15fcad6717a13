// All of the menu's screens as the program draws them, and the menu's one
// layout set: the fit rows over those screens and the wrapped trademark line.
#pragma once

#include <array>
#include <cstddef>

#include "catalogue/layout.h"
#include "menu/dark_screen.h"
#include "menu/directories_screen.h"
#include "menu/doom_screen.h"
#include "menu/duke3d_screen.h"
#include "menu/heretic_hexen_screen.h"
#include "menu/main_menu_screen.h"

namespace menu {

inline constexpr std::size_t fit_row_count = 44;

// Message 1009, laid out left-aligned into the bottom of the main menu.
inline constexpr catalogue::WrappedMessage trademark_line = {1009, 1, 30, 420, 610, 475};

// Made once and kept in place: the fit rows and the layout set point into it.
struct MenuTables {
    MenuTables();
    MenuTables(const MenuTables&) = delete;
    MenuTables& operator=(const MenuTables&) = delete;

    MainMenuScreen main_menu{main_menu_screen_data};
    DoomScreen doom{doom_screen_data};
    HereticHexenScreen heretic_hexen{heretic_hexen_screen_data};
    Duke3dScreen duke3d{duke3d_screen_data};
    DarkScreen dark{dark_screen_data};
    DirectoriesScreen directories{directories_screen_data};

    std::array<catalogue::FitEntry, fit_row_count> fits{};
    catalogue::LayoutSet layout_set{};
};

// Fits every row's box and label to its text in the small font at the 5/3
// size, then gives the speed labels of the three slider screens and the
// weapon labels of the DOOM screen a common left edge. Once, at start-up.
void fit_layouts(MenuTables& tables);

}  // namespace menu
