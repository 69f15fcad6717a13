// The common part of the four game setup screens: one description per
// screen (its Tab order, its sliders with their arrows and label hit boxes,
// its differences as flags) and a small extension for what only one screen
// does.
#pragma once

#include <cstdint>
#include <span>

#include "menu/game_settings.h"
#include "menu/menu_session.h"
#include "screen/keys.h"
#include "screen/screen_records.h"

namespace menu {

// The item indexes every setup screen shares.
enum class SetupItem : std::int16_t { text_field, launch_game, ok, cancel, default_button };

using SettingField = std::int16_t GameSettings::*;

// One slider. Its item index is also its Tab index and its label index.
struct SliderSpec {
    std::int16_t item = -1;
    std::int16_t left_arrow = -1;
    std::int16_t right_arrow = -1;
    std::int16_t label_box = -1;   // a press there focuses the slider
    std::int16_t step = 5;         // Right/Left and the arrows
    bool with_group_label = true;  // the group label follows its focus
    SettingField value = nullptr;
    SettingField maximum = nullptr;
};

struct SetupDescription {
    std::int16_t tab_order_size = 5;
    std::int16_t first_focus = 1;   // after drawing
    std::int16_t group_label = -1;  // "Speed Settings"; -1 none
    std::span<const SliderSpec> sliders;
    // Enter or Space whose action leaves the screen open draws it again.
    bool redraw_after_key_action = false;
    bool ok_saves_all = false;
    // Presses on items above this keep the previous focus indexes.
    std::int16_t previous_limit = INT16_MAX;
};

// What one screen adds to the common behaviour.
class SetupExtension {
  public:
    virtual ~SetupExtension() = default;
    // Before the sliders and the text field are drawn.
    virtual void before_draw(GameSettings&) {}
    // Once the screen is drawn and focused.
    virtual void after_draw() {}
    // True when the key is the screen's own (nothing else acts on it).
    virtual bool take_key(screen::Key) { return false; }
    // A press on an item none of the common rules knows; true when taken.
    virtual bool take_press(std::int16_t) { return false; }
    // The label focus moved from `previous` to `now` (already drawn).
    virtual void on_label_focus(std::int16_t /*previous*/, std::int16_t /*now*/) {}
};

enum class SetupExit { ok, cancel, launch };

// Draws the screen for `game`'s live settings, takes the backup, runs the
// loop; Cancel and Esc restore the backup. On Launch Game the session's
// launch request is set and the settings stay as they are.
SetupExit run_setup_screen(MenuSession& session, screen::Screen& screen, Game game,
                           const SetupDescription& description, SetupExtension& extension);

}  // namespace menu
