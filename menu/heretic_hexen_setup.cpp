// The Heretic/Hexen screen: the common setup screen with its speed sliders;
// Enter or Space that leaves it open draws it again.
#include "menu/heretic_hexen_screen.h"
#include "menu/setup_screens.h"
#include "menu/speed_sliders.h"

namespace menu {
namespace {

constexpr auto heretic_hexen_sliders =
    speed_sliders(HereticHexenItem::forward_slider, HereticHexenItem::forward_left,
                  HereticHexenItem::forward_label_box);

constexpr SetupDescription heretic_hexen_description = {
    .tab_order_size = 9,
    .first_focus = item_index(HereticHexenItem::forward_slider),
    .group_label = item_index(HereticHexenLabel::speed_settings),
    .sliders = heretic_hexen_sliders,
    .redraw_after_key_action = true,
    .ok_saves_all = false,
};

}  // namespace

SetupExit run_heretic_hexen_screen(MenuSession& session, Game game) {
    SetupExtension nothing_more;
    return run_setup_screen(session, session.tables.heretic_hexen.screen(), game,
                            heretic_hexen_description, nothing_more);
}

}  // namespace menu
