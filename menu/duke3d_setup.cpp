// The Duke Nukem 3D screen: the speed sliders and the spinner sensitivity
// slider, which steps by one; Enter or Space that leaves it open draws it
// again.
#include "menu/duke3d_screen.h"
#include "menu/setup_screens.h"
#include "menu/speed_sliders.h"

namespace menu {
namespace {

constexpr std::array<SliderSpec, 5> duke3d_sliders() {
    const auto speeds = speed_sliders(Duke3dItem::forward_slider, Duke3dItem::forward_left,
                                      Duke3dItem::forward_label_box);
    SliderSpec spinner;
    spinner.item = item_index(Duke3dItem::spinner_slider);
    spinner.left_arrow = item_index(Duke3dItem::spinner_left);
    spinner.right_arrow = item_index(Duke3dItem::spinner_right);
    spinner.label_box = item_index(Duke3dItem::spinner_group);
    spinner.step = 1;
    spinner.with_group_label = false;
    spinner.value = &GameSettings::spinner_speed;
    spinner.maximum = &GameSettings::spinner_speed_max;
    return {speeds[0], speeds[1], speeds[2], speeds[3], spinner};
}

constexpr auto duke3d_slider_table = duke3d_sliders();

constexpr SetupDescription duke3d_description = {
    .tab_order_size = 10,
    .first_focus = item_index(Duke3dItem::forward_slider),
    .group_label = item_index(Duke3dLabel::speed_settings),
    .sliders = duke3d_slider_table,
    .redraw_after_key_action = true,
    .ok_saves_all = false,
};

// The spinner sensitivity the screen shows and stores.
constexpr std::int16_t lowest_spinner = 1;
constexpr std::int16_t highest_spinner = 8;

// A value out of range in the file is corrected as soon as the screen is
// drawn, before the backup is taken, so Cancel keeps the correction.
class Duke3dExtension final : public SetupExtension {
  public:
    void before_draw(GameSettings& settings) override {
        if (settings.spinner_speed < lowest_spinner)
            settings.spinner_speed = lowest_spinner;
        if (settings.spinner_speed > highest_spinner)
            settings.spinner_speed = highest_spinner;
    }
};

}  // namespace

SetupExit run_duke3d_screen(MenuSession& session) {
    Duke3dExtension extension;
    return run_setup_screen(session, session.tables.duke3d.screen(), Game::duke3d,
                            duke3d_description, extension);
}

}  // namespace menu
