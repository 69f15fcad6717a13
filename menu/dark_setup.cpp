// The Dark Forces screen: the alternate line and the four buttons; its OK
// writes every game's settings file.
#include "menu/dark_screen.h"
#include "menu/setup_screens.h"

namespace menu {
namespace {

constexpr SetupDescription dark_description = {
    5, static_cast<std::int16_t>(DarkItem::launch_game), -1, {}, false, true,
};

}  // namespace

SetupExit run_dark_screen(MenuSession& session) {
    SetupExtension nothing_more;
    return run_setup_screen(session, session.tables.dark.screen(), Game::dark, dark_description,
                            nothing_more);
}

}  // namespace menu
