// The main menu loop and what its items open.
#include "menu/main_menu.h"

#include "menu/directories_screen_run.h"
#include "menu/setup_screens.h"
#include "screen/draw.h"
#include "screen/focus.h"
#include "screen/loop.h"
#include "screen/tab_order.h"

namespace menu {
namespace {

using screen::ScreenResult;

constexpr std::int16_t item_count = static_cast<std::int16_t>(MainMenuItem::count);

// The game's own screen, with the shared screens' titles set first.
void run_game_screen(MenuSession& session, const MenuGame& game) {
    // A shared screen's table still holds the title of the game that ran it last, so the title is
    // written before each run and not once at start-up.
    switch (game.screen) {
        case SetupScreen::doom:
            session.tables.doom.screen().title = game.screen_title;
            run_doom_screen(session, game.game);
            break;
        case SetupScreen::heretic_hexen:
            session.tables.heretic_hexen.screen().title = game.screen_title;
            run_heretic_hexen_screen(session, game.game);
            break;
        case SetupScreen::dark:
            run_dark_screen(session);
            break;
        case SetupScreen::duke3d:
            run_duke3d_screen(session);
            break;
    }
}

class MainMenu final : public screen::ScreenHandler {
  public:
    explicit MainMenu(MenuSession& session) : session_(session) {}

    ScreenResult on_key(screen::Key key) override {
        switch (key) {
            case screen::key::down:
            case screen::key::tab:
                move_focus(+1);
                return ScreenResult::stay;
            case screen::key::up:
            case screen::key::shift_tab:
                move_focus(-1);
                return ScreenResult::stay;
            case screen::key::enter:
            case screen::key::space:
                return choose(session_.context.focus.item);
            case screen::key::esc:
                return ScreenResult::cancel;
            default:
                return ScreenResult::stay;
        }
    }

    // The item under the cursor is chosen without moving the focus to it.
    ScreenResult on_press(std::int16_t item) override { return choose(item); }

  private:
    void move_focus(int d) {
        const std::int16_t n = screen::tab_step(session_.context.focus.item, d, item_count);
        screen::set_focus(session_.context.focus, n);
        screen::refresh_focus(session_.context);
    }

    ScreenResult choose(std::int16_t index) {
        screen::refresh_focus(session_.context);
        // A negative index names no item. It has to be turned away here, before the lookup below
        // uses the index as an array position.
        if (index < 0)
            return ScreenResult::stay;
        const auto item = static_cast<MainMenuItem>(index);
        if (item == MainMenuItem::exit)
            return ScreenResult::cancel;
        if (item == MainMenuItem::set_directories) {
            run_directories_screen(session_.context, session_.tables.directories, session_.games,
                                   session_.edit_buffer);
        } else {
            // Exit (0) and Set Directories (7) are dealt with above, so the index is 1 to 6 here
            // and maps to entries 0 to 5: Heretic, item 3, takes menu_games[2]. A new item that is
            // not a game needs its own branch before this one.
            run_game_screen(session_, menu_games[static_cast<std::size_t>(index - 1)]);
            // Ending the loop with ok lets the program go on to the launch without drawing the
            // menu again. In the other cases the screen just left has drawn over the menu, so it
            // is redrawn, which also puts the focus back on DOOM whatever item was chosen.
            if (session_.launch_requested)
                return ScreenResult::ok;
        }
        draw_main_menu(session_);
        return ScreenResult::stay;
    }

    MenuSession& session_;
};

}  // namespace

void draw_main_menu(MenuSession& session) {
    screen::draw_screen(session.context, session.tables.main_menu.screen());
    screen::FocusState& focus = session.context.focus;
    // The focus record is shared by the screens, so the old numbers may belong to another screen's
    // items; -1 says that nothing on the fresh drawing had the focus before. Item and label take
    // the same number because the two enums run in step.
    focus.previous_item = focus.previous_label = -1;
    focus.item = focus.label = static_cast<std::int16_t>(MainMenuItem::doom);
    screen::refresh_focus(session.context);
}

MainMenuEnd run_main_menu(MenuSession& session) {
    MainMenu menu(session);
    screen::run_screen(session.context, menu);
    // The loop's own result is not looked at: the request left in the session tells a launch from
    // Exit or Esc, and it also names the game for the caller.
    return session.launch_requested ? MainMenuEnd::launch : MainMenuEnd::leave;
}

}  // namespace menu
