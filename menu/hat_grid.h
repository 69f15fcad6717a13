// The hat switch assignment grid of the DOOM screen, as the screen sees it.
#pragma once

#include <cstdint>
#include <memory>

#include "menu/doom_screen.h"
#include "menu/game_settings.h"
#include "screen/context.h"

namespace menu {

class HatGrid {
  public:
    virtual ~HatGrid() = default;
    // The row lines, the weapon labels and the four markers; selects North.
    virtual void draw() = 0;
    // The grid's group label gained or lost the focus: its column highlight.
    virtual void on_focus_change(bool gained) = 0;
    // Up/Down change the selected column's weapon, Left/Right the column.
    virtual void key(int key) = 0;
    // A press on column 0-3 at the mouse's y: that column's weapon follows the row.
    virtual void press_column(int column, int mouse_y) = 0;
    // A press on the grid outside the columns: nothing changes.
    virtual void press_header() = 0;
};

// The grid over the DOOM screen's table for the game's hat fields; null
// while the screen has no grid.
std::unique_ptr<HatGrid> make_hat_grid(screen::ScreenContext& context, DoomScreen& table,
                                       GameSettings& settings);

}  // namespace menu
