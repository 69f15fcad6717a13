// The DOOM screen: the common setup screen with its speed sliders, and the
// hat switch grid, which takes the arrow keys while its group label has the
// focus (grid mode).
#include "menu/doom_screen.h"
#include "menu/hat_grid.h"
#include "menu/setup_screens.h"
#include "menu/speed_sliders.h"

namespace menu {
namespace {

constexpr auto doom_sliders =
    speed_sliders(DoomItem::forward_slider, DoomItem::forward_left, DoomItem::forward_label_box);

constexpr SetupDescription doom_description = {
    .tab_order_size = 10,
    .first_focus = item_index(DoomItem::forward_slider),
    .group_label = item_index(DoomLabel::speed_settings),
    .sliders = doom_sliders,
    .redraw_after_key_action = false,
    .ok_saves_all = false,
    .previous_limit = item_index(DoomItem::hat_group),
};

constexpr std::int16_t grid_label = item_index(DoomLabel::hat_switch_assignments);
constexpr std::int16_t grid_item = item_index(DoomItem::hat_group);

// Holds references to the context and, through the grid, to the table and the game's live record,
// so all three must outlive it. The grid pointer may be null, hence the test before each use.
class DoomExtension final : public SetupExtension {
  public:
    DoomExtension(screen::ScreenContext& context, DoomScreen& table, GameSettings& settings)
        : context_(context), grid_(make_hat_grid(context, table, settings)) {}

    // Drawing the grid also puts its selected column back to North.
    void after_draw() override {
        if (grid_)
            grid_->draw();
    }

    // True means the key is used up here. Outside grid mode each key is declined, so the arrows
    // keep their usual meaning there.
    bool take_key(screen::Key key) override {
        if (context_.focus.label != grid_label)
            return false;
        switch (key) {
            case screen::key::up:
            case screen::key::down:
            case screen::key::left:
            case screen::key::right:
                if (grid_)
                    grid_->key(key);
                return true;
            case screen::key::tab:
            case screen::key::shift_tab:
            case screen::key::enter:
            case screen::key::space:
                return true;  // nothing in grid mode
            default:
                return false;
        }
    }

    // The four columns must stay consecutive in DoomItem, North first: south_column is 11 and
    // north_column 9, so a press there reaches the grid as column 2. The row comes from the
    // mouse's y.
    bool take_press(std::int16_t item) override {
        const auto first_column = item_index(DoomItem::north_column);
        if (item >= first_column && item <= item_index(DoomItem::west_column)) {
            if (grid_)
                grid_->press_column(item - first_column, context_.mouse.y);
            enter_grid_mode();
            return true;
        }
        if (item == item_index(DoomItem::weapon_column) || item == grid_item) {
            if (grid_)
                grid_->press_header();
            enter_grid_mode();
            return true;
        }
        return false;
    }

    // The loss is handled before the gain, so if both labels are the grid's, the highlight is
    // cleared and then drawn again.
    void on_label_focus(std::int16_t previous, std::int16_t now) override {
        if (!grid_)
            return;
        if (previous == grid_label)
            grid_->on_focus_change(false);
        if (now == grid_label)
            grid_->on_focus_change(true);
    }

  private:
    // Item and label are set together; take_key looks only at the label to recognise grid mode.
    void enter_grid_mode() {
        context_.focus.item = grid_item;
        context_.focus.label = grid_label;
    }

    screen::ScreenContext& context_;
    std::unique_ptr<HatGrid> grid_;
};

}  // namespace

// Both DOOM games share one table; `game` picks the record, which the grid changes in place. The
// extension is a local that lives until run_setup_screen returns.
SetupExit run_doom_screen(MenuSession& session, Game game) {
    DoomExtension extension(session.context, session.tables.doom, session.games[game_index(game)]);
    return run_setup_screen(session, session.tables.doom.screen(), game, doom_description,
                            extension);
}

}  // namespace menu
