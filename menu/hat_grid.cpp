// Until the grid is built the DOOM screen runs without one.
#include "menu/hat_grid.h"

namespace menu {

std::unique_ptr<HatGrid> make_hat_grid(screen::ScreenContext&, DoomScreen&, GameSettings&) {
    return nullptr;
}

}  // namespace menu
