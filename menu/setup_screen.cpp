// The common setup-screen loop, drawing, focus moves and click handling.
#include "menu/setup_screen.h"

#include "menu/settings_file.h"
#include "platform/graphics/bgi.h"
#include "screen/draw.h"
#include "screen/fill_box.h"
#include "screen/focus.h"
#include "screen/graphics.h"
#include "screen/loop.h"
#include "screen/slider.h"
#include "screen/tab_order.h"
#include "screen/text_field.h"

namespace menu {
namespace {

using screen::ScreenResult;

constexpr std::int16_t index_of(SetupItem item) {
    return static_cast<std::int16_t>(item);
}

// Runs one setup screen from drawing to leaving. It is both the handler for the screen loop and
// the receiver of the text field's endings, so keys and presses made during an edit end up in the
// same move_focus() and click() as those made outside it.
class SetupScreenRun final : public screen::ScreenHandler, public screen::FieldEndings {
  public:
    SetupScreenRun(MenuSession& session, screen::Screen& s, Game game,
                   const SetupDescription& description, SetupExtension& extension)
        : session_(session),
          context_(session.context),
          screen_(s),
          game_(game),
          settings_(session.games[game_index(game)]),
          description_(description),
          extension_(extension) {}

    SetupExit run() {
        draw();
        // The copy is taken after draw(), since before_draw() gets the settings by mutable
        // reference: whatever it changes there belongs to the backup and survives Cancel.
        const GameSettings backup = settings_;
        const ScreenResult result = screen::run_screen(context_, *this);
        // Launch Game also ends the loop with ok, so the request has to be looked at before the
        // result; the other way round a launch would be reported as a plain OK.
        if (session_.launch_requested)
            return SetupExit::launch;
        if (result == ScreenResult::ok)
            return SetupExit::ok;
        settings_ = backup;
        return SetupExit::cancel;
    }

    ScreenResult on_key(screen::Key key) override {
        if (extension_.take_key(key))
            return ScreenResult::stay;
        switch (key) {
            case screen::key::down:
            case screen::key::tab:
                return move_focus(+1);
            case screen::key::up:
            case screen::key::shift_tab:
                return move_focus(-1);
            case screen::key::right:
                step_focused_slider(+1);
                return ScreenResult::stay;
            case screen::key::left:
                step_focused_slider(-1);
                return ScreenResult::stay;
            // Only an action that leaves the screen open is followed by the optional redraw. Since
            // draw() sets the focus to first_focus, that redraw also takes the focus away from the
            // item just used.
            case screen::key::enter:
            case screen::key::space: {
                const ScreenResult result = act(focus().item);
                if (result == ScreenResult::stay && description_.redraw_after_key_action)
                    draw();
                return result;
            }
            case screen::key::esc:
                return ScreenResult::cancel;
            default:
                return ScreenResult::stay;
        }
    }

    ScreenResult on_press(std::int16_t item) override { return click(item); }

    // The text field's endings: the edit is kept, then the focus moves or
    // the press is handled.
    ScreenResult next_field() override {
        keep_edit();
        return move_focus(+1);
    }
    ScreenResult previous_field() override {
        keep_edit();
        return move_focus(-1);
    }
    ScreenResult pressed_on(std::int16_t item) override {
        keep_edit();
        return click(item);
    }

  private:
    screen::FocusState& focus() { return context_.focus; }
    const screen::ScreenItem& item(std::int16_t index) const { return screen_.items[index]; }

    // Finds the slider that owns an item index in the given role (slider, left arrow, right arrow
    // or label box); the first match wins. Negative indexes are refused because unset SliderSpec
    // fields hold -1, as does the previous focus after draw(), and -1 would otherwise match a
    // slider without that part.
    const SliderSpec* slider_where(std::int16_t SliderSpec::*field, std::int16_t index) const {
        if (index < 0)
            return nullptr;
        for (const SliderSpec& slider : description_.sliders)
            if (slider.*field == index)
                return &slider;
        return nullptr;
    }

    void focus_on(std::int16_t index) {
        focus().item = index;
        focus().label = index;
    }

    void draw() {
        screen::SoftwareCursor& cursor = context_.cursor;
        screen::use_text_style();
        screen::draw_screen(context_, screen_);
        {
            screen::CursorHidden hidden(cursor);
            for (const SliderSpec& slider : description_.sliders)
                screen::fill_box(cursor, item(slider.item), 1, bgi::BLACK, bgi::BLACK);
            screen::fill_box(cursor, item(index_of(SetupItem::text_field)), 1, bgi::BLACK,
                             bgi::BLACK);
            for (const SliderSpec& slider : description_.sliders) draw_arrows(slider, bgi::RED);
            extension_.before_draw(settings_);
            for (const SliderSpec& slider : description_.sliders)
                screen::draw_slider(cursor, item(slider.item), settings_.*slider.value,
                                    settings_.*slider.maximum, false);
            // The buffer is loaded from the settings on each draw, which is how a name restored by
            // Default reaches the field. An edit not yet passed through keep_edit() would be lost
            // here.
            session_.edit_buffer.load(field_text(settings_.alternate));
            screen::draw_field_text(cursor, item(index_of(SetupItem::text_field)),
                                    session_.edit_buffer);
        }
        // With -1 as the previous indexes, refresh() sees a move to first_focus even if the focus
        // was there already. It then frames a focused slider and reports the label move to the
        // extension, while no slider is drawn as left.
        focus().previous_item = focus().previous_label = -1;
        focus_on(description_.first_focus);
        refresh();
        extension_.after_draw();
    }

    void draw_arrows(const SliderSpec& slider, int fill) {
        screen::SoftwareCursor& cursor = context_.cursor;
        for (const std::int16_t arrow : {slider.left_arrow, slider.right_arrow}) {
            screen::fill_box(cursor, item(arrow), 1, bgi::BLACK, bgi::BLACK);
            draw_arrow(slider, arrow, fill);
        }
    }

    // Draws the arrow without clearing its box, so press_arrow() can change its colour alone. The
    // direction comes from the index: the slider's left_arrow points left, anything else right.
    void draw_arrow(const SliderSpec& slider, std::int16_t arrow, int fill) {
        const auto direction = arrow == slider.left_arrow ? screen::ArrowDirection::left
                                                          : screen::ArrowDirection::right;
        screen::draw_arrow(context_.cursor, item(arrow), direction, fill, bgi::BLACK);
    }

    // The generic refresh, with a slider's arrow boxes, group label and
    // value box following the focus, and the extension told of a label move.
    void refresh() {
        screen::CursorHidden hidden(context_.cursor);
        const screen::FocusState& f = focus();
        if (f.previous_item != f.item) {
            // The slider being left is drawn before the one being entered. Both may share the
            // group label: going from slider 5 to slider 6 paints it light gray and then white,
            // and the reverse order would leave it gray with a slider still focused.
            if (const SliderSpec* away = slider_where(&SliderSpec::item, f.previous_item))
                draw_slider_frame(*away, false);
            if (const SliderSpec* to = slider_where(&SliderSpec::item, f.item))
                draw_slider_frame(*to, true);
        }
        // f refers to the live focus state, so both labels are copied before refresh_focus() gets
        // the context; the comparison below then holds whatever that call does to them.
        const std::int16_t previous_label = f.previous_label, label = f.label;
        screen::refresh_focus(context_);
        if (previous_label != label)
            extension_.on_label_focus(previous_label, label);
    }

    void draw_slider_frame(const SliderSpec& slider, bool focused) {
        screen::SoftwareCursor& cursor = context_.cursor;
        const auto box = focused ? &screen::box_focused : &screen::box_at_rest;
        box(cursor, item(slider.left_arrow));
        box(cursor, item(slider.right_arrow));
        if (slider.with_group_label && description_.group_label >= 0) {
            const screen::ScreenLabel& group = screen_.labels[description_.group_label];
            screen::draw_label(context_, group, focused ? bgi::WHITE : bgi::LIGHTGRAY);
        }
        screen::draw_value_box(cursor, item(slider.item), settings_.*slider.value, focused);
    }

    void step(const SliderSpec& slider, int direction) {
        screen::step_slider(context_.cursor, item(slider.item), settings_.*slider.value,
                            settings_.*slider.maximum,
                            static_cast<std::int16_t>(direction * slider.step));
    }

    // Goes by the focused label, which is also the slider's item index. When the focus is on a
    // button or the text field no slider is found and the key does nothing.
    void step_focused_slider(int direction) {
        if (const SliderSpec* slider = slider_where(&SliderSpec::item, focus().label))
            step(*slider, direction);
    }

    // Arriving at the text field starts the edit at once. Tab inside the edit comes back here
    // through next_field(), so calls can nest: move_focus, edit, next_field, move_focus.
    ScreenResult move_focus(int d) {
        const std::int16_t n = screen::tab_step(focus().label, d, description_.tab_order_size);
        screen::set_focus(focus(), n);
        refresh();
        if (n == index_of(SetupItem::text_field))
            return edit();
        return ScreenResult::stay;
    }

    ScreenResult edit() { return screen::edit_field(context_, session_.edit_buffer, *this); }

    // Has to run before the focus moves or a press is handled. A press on OK may save all files
    // straight away, and the save reads the settings, not the edit buffer.
    void keep_edit() { set_field_text(settings_.alternate, session_.edit_buffer.text()); }

    // Carries out the action of one of the five shared items, for a key or a press. Slider indexes
    // match no case and fall through to stay, so Enter on a slider only refreshes.
    ScreenResult act(std::int16_t index) {
        refresh();
        switch (static_cast<SetupItem>(index)) {
            case SetupItem::text_field:
                return edit();
            case SetupItem::launch_game:
                session_.launch_requested = game_;
                return ScreenResult::ok;
            case SetupItem::ok:
                // The save covers every game in the session. This screen's edits are included
                // because settings_ refers to an element of the same set.
                if (description_.ok_saves_all)
                    save_all_settings(session_.games);
                return ScreenResult::ok;
            case SetupItem::cancel:
                return ScreenResult::cancel;
            case SetupItem::default_button:
                // Default changes the live settings only. The backup in run() is untouched, so
                // Cancel still brings back the values from before.
                restore_defaults();
                draw();
                return ScreenResult::stay;
        }
        return ScreenResult::stay;
    }

    // What Default takes from the game's defaults: not the maxima, the name
    // or the directory.
    void restore_defaults() {
        const GameSettings& d = default_game_settings[game_index(game_)];
        GameSettings& g = settings_;
        g.forward_medium_speed = d.forward_medium_speed,
        g.forward_fast_speed = d.forward_fast_speed, g.side_medium_speed = d.side_medium_speed,
        g.side_fast_speed = d.side_fast_speed, g.spinner_speed = d.spinner_speed;
        g.hat_north = d.hat_north, g.hat_east = d.hat_east, g.hat_south = d.hat_south,
        g.hat_west = d.hat_west;
        g.alternate = d.alternate;
    }

    // Sorts a press by item index: text field, shared buttons, sliders, their arrows, their label
    // boxes, and last the extension. The closing refresh() shows the focus change made by
    // whichever branch ran.
    ScreenResult click(std::int16_t k) {
        // The old focus has to be recorded before focus_on() overwrites it, as refresh() finds a
        // move by comparing the two. With the focus on 1 and a press on slider 5, previous becomes
        // 1 and item 5, so slider 5 gets its focused frame.
        if (k <= description_.previous_limit) {
            focus().previous_item = focus().item;
            focus().previous_label = focus().label;
        }
        ScreenResult result = ScreenResult::stay;
        if (k == -1) {
            refresh();
            return result;
        }
        if (k == index_of(SetupItem::text_field)) {
            focus_on(k);
            refresh();
            // The button must be up before editing starts, or the edit would begin with the
            // opening press still held down.
            screen::wait_release(context_);
            result = edit();
            refresh();
        } else if (k <= index_of(SetupItem::default_button)) {
            // Indexes up to default_button, which is 4, belong to the shared items, so a screen's
            // sliders, arrows and label boxes must be numbered from 5. The index is handed over
            // directly; the focus is not moved to the pressed button first.
            result = act(k);
        } else if (const SliderSpec* slider = slider_where(&SliderSpec::item, k)) {
            focus_on(k);
            screen::slider_from_mouse(context_.cursor, item(k), settings_.*slider->value,
                                      settings_.*slider->maximum, context_.mouse.x);
        } else if (const SliderSpec* left = slider_where(&SliderSpec::left_arrow, k)) {
            press_arrow(*left, k, -1);
        } else if (const SliderSpec* right = slider_where(&SliderSpec::right_arrow, k)) {
            press_arrow(*right, k, +1);
        } else if (const SliderSpec* labelled = slider_where(&SliderSpec::label_box, k)) {
            focus_on(labelled->item);
        } else {
            extension_.take_press(k);
        }
        refresh();
        return result;
    }

    // One press gives one step however long the button is held: the value changes once, then the
    // arrow stays white until the release turns it red again.
    void press_arrow(const SliderSpec& slider, std::int16_t arrow, int direction) {
        focus_on(slider.item);
        refresh();
        draw_arrow(slider, arrow, bgi::WHITE);
        step(slider, direction);
        screen::wait_release(context_);
        draw_arrow(slider, arrow, bgi::RED);
        refresh();
    }

    MenuSession& session_;
    screen::ScreenContext& context_;
    screen::Screen& screen_;
    Game game_;
    // Refers to the session's own record, so each change is live at once and visible to a save or
    // launch; run() undoes it on Cancel.
    GameSettings& settings_;
    const SetupDescription& description_;
    SetupExtension& extension_;
};

}  // namespace

SetupExit run_setup_screen(MenuSession& session, screen::Screen& screen, Game game,
                           const SetupDescription& description, SetupExtension& extension) {
    SetupScreenRun setup(session, screen, game, description, extension);
    return setup.run();
}

}  // namespace menu
