// The Dark Forces screen: the alternate line and the four buttons; its OK
// writes every game's settings file.
#include "menu/dark_screen.h"
#include "menu/setup_screens.h"

namespace menu {
namespace {

constexpr SetupDescription dark_description = {
    .tab_order_size = 5,
    .first_focus = static_cast<std::int16_t>(DarkItem::launch_game),
    .group_label = -1,
    .sliders = {},
    .redraw_after_key_action = false,
    .ok_saves_all = true,
};

}  // namespace

SetupExit run_dark_screen(MenuSession& session) {
    SetupExtension nothing_more;
    return run_setup_screen(session, session.tables.dark.screen(), Game::dark, dark_description,
                            nothing_more);
}

}  // namespace menu
