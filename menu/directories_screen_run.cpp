// The Set Directories screen.
#include "menu/directories_screen_run.h"

#include <array>
#include <cstddef>

#include "platform/graphics/bgi.h"
#include "screen/draw.h"
#include "screen/fill_box.h"
#include "screen/focus.h"
#include "screen/graphics.h"
#include "screen/hit_test.h"
#include "screen/loop.h"
#include "screen/tab_order.h"

namespace menu {
namespace {

using screen::ScreenResult;
namespace key = screen::key;

constexpr std::int16_t ok_index = static_cast<std::int16_t>(DirectoriesItem::ok);
constexpr std::int16_t cancel_index = static_cast<std::int16_t>(DirectoriesItem::cancel);
constexpr std::int16_t first_field = static_cast<std::int16_t>(DirectoriesItem::doom_field);
constexpr std::int16_t tab_order_size = static_cast<std::int16_t>(DirectoriesItem::count);

bool is_field(std::int16_t index) {
    return index >= first_field && index < first_field + static_cast<std::int16_t>(game_count);
}

std::size_t game_of_field(std::int16_t index) {
    return static_cast<std::size_t>(index - first_field);
}

bool ends_screen(ScreenResult r) {
    return r != ScreenResult::stay && r != ScreenResult::ended_by_press;
}

class DirectoriesRun final : public screen::FieldEndings {
  public:
    DirectoriesRun(screen::ScreenContext& context, GameSettingsSet& games, DirectoriesScreen& table,
                   screen::EditBuffer& buffer)
        : context_(context), games_(games), table_(table), buffer_(buffer) {}

    // OK copies all six working copies into the games; Cancel and Esc
    // leave every game as it was. No file is written here.
    void run() {
        open();
        draw();
        if (loop() == ScreenResult::ok)
            for (std::size_t g = 0; g < game_count; ++g) games_[g].directory = copies_[g];
    }

    // Tab, Enter and Down go to the next field (or OK), Shift+Tab and Up to
    // the one before; the loop's next turn edits whatever field is focused.
    ScreenResult next_field() override { return move_focus(1); }
    ScreenResult previous_field() override { return move_focus(-1); }
    // The loop handles the press at the cursor.
    ScreenResult pressed_on(std::int16_t) override { return ScreenResult::ended_by_press; }
    bool arrows_change_field() const override { return true; }

  private:
    void open() {
        context_.focus.screen = &table_.screen();
        buffer_.clear();
        for (std::size_t g = 0; g < game_count; ++g) copies_[g] = games_[g].directory;
    }

    void draw() {
        screen::use_text_style();
        screen::draw_screen(context_, table_.screen());
        screen::CursorHidden hidden(context_.cursor);
        for (std::int16_t k = first_field; is_field(k); ++k) {
            const screen::ScreenItem& field = table_.screen().items[k];
            screen::fill_box(context_.cursor, field, 1, bgi::BLACK, bgi::BLACK);
            buffer_.load(field_text(copies_[game_of_field(k)]));
            screen::draw_field_text(context_.cursor, field, buffer_);
        }
        screen::FocusState& focus = context_.focus;
        focus.previous_item = focus.previous_label = -1;
        focus.item = focus.label = ok_index;
        screen::refresh_focus(context_);
    }

    // An edit that hands the focus to another field goes straight on to
    // editing that one, and one ended by a press goes straight on to the
    // press, so that keys typed ahead reach the next field's editor.
    ScreenResult loop() {
        ScreenResult r = ScreenResult::stay;
        for (;;) {
            if (is_field(context_.focus.item)) {
                r = act(context_.focus.item);
                if (ends_screen(r))
                    return r;
                if (r == ScreenResult::stay && is_field(context_.focus.item))
                    continue;
            }
            if (r != ScreenResult::ended_by_press) {
                if (const auto key = screen::poll_key(context_.keys)) {
                    r = on_key(*key);
                    if (ends_screen(r))
                        return r;
                }
            }
            const bool pressed = screen::follow_mouse(context_);
            const std::int16_t k = screen::item_under_mouse(context_);
            if (pressed || (r == ScreenResult::ended_by_press && k != -1)) {
                r = on_press(k);
                if (ends_screen(r))
                    return r;
            }
        }
    }

    ScreenResult on_key(screen::Key key) {
        const std::int16_t focused = context_.focus.item;
        switch (key) {
            case key::up:
                return move_focus(-1);
            case key::down:
            case key::tab:
                return move_focus(1);
            case key::enter:
                return is_field(focused) ? move_focus(1) : act(focused);
            case key::shift_tab:
                move_focus(-1);
                return is_field(context_.focus.item) ? act(context_.focus.item)
                                                     : ScreenResult::stay;
            case key::space:
                return act(focused);
            case key::esc:
                return ScreenResult::cancel;
            default:
                return ScreenResult::stay;
        }
    }

    // A press on a field focuses it and its editing starts on the loop's
    // next turn, once the button is up; a press outside every item leaves
    // nothing focused.
    ScreenResult on_press(std::int16_t k) {
        screen::set_focus(context_.focus, k);
        screen::refresh_focus(context_);
        if (is_field(k)) {
            screen::wait_release(context_);
            return ScreenResult::stay;
        }
        return act(k);
    }

    ScreenResult act(std::int16_t k) {
        if (k == ok_index)
            return ScreenResult::ok;
        if (k == cancel_index)
            return ScreenResult::cancel;
        if (!is_field(k))
            return ScreenResult::stay;
        TextField& copy = copies_[game_of_field(k)];
        buffer_.load(field_text(copy));
        const ScreenResult r = screen::edit_field(context_, buffer_, *this);
        set_field_text(copy, buffer_.text());
        return r;
    }

    ScreenResult move_focus(int delta) {
        screen::set_focus(context_.focus,
                          screen::tab_step(context_.focus.label, delta, tab_order_size));
        screen::refresh_focus(context_);
        return ScreenResult::stay;
    }

    screen::ScreenContext& context_;
    GameSettingsSet& games_;
    DirectoriesScreen& table_;
    screen::EditBuffer& buffer_;
    std::array<TextField, game_count> copies_{};
};

}  // namespace

void run_directories_screen(screen::ScreenContext& context, DirectoriesScreen& table,
                            GameSettingsSet& games, screen::EditBuffer& buffer) {
    DirectoriesRun run(context, games, table, buffer);
    run.run();
}

}  // namespace menu
