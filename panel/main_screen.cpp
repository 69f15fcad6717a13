// The main screen's loop.
#include "panel/main_screen.h"

#include <optional>

#include "panel/credits_screen.h"
#include "panel/panel_text.h"
#include "panel/task_screens.h"
#include "screen/focus.h"
#include "screen/loop.h"
#include "screen/tab_order.h"

namespace panel {
namespace {

using screen::ScreenResult;

// Keys and presses meet in activate, which runs a task screen to its end inside the event and then
// draws this screen again. Only OK, Cancel and Esc give run_screen a result other than stay. The
// handler holds references, so the tasks change the caller's settings directly.
class MainScreen final : public screen::ScreenHandler {
  public:
    MainScreen(PanelContext& context, PanelTables& tables, PanelSettings& settings,
               device::DeviceReader& device)
        : context_(context), tables_(tables), settings_(settings), device_(device) {}

    ScreenResult on_key(screen::Key code) override {
        PanelFocus& focus = context_.focus;
        switch (code) {
            case code::enter:
            case code::space:
                return activate(focus.item);
            case code::tab:
            case code::down:
                screen::set_focus(focus, screen::tab_next(focus.item, main_item_count));
                refresh_focus(context_);
                return ScreenResult::stay;
            case code::shift_tab:
            case code::up:
                screen::set_focus(focus, screen::tab_previous(focus.item, main_item_count));
                refresh_focus(context_);
                return ScreenResult::stay;
            case code::esc:
                return ScreenResult::cancel;
            default:
                break;
        }
        // Only codes the switch did not take get here, so moving the focus or running a task
        // between two letters leaves the typed sequence as it was.
        if (sequence_.typed(code)) {
            credits_screen(context_, device_);
            draw_main_screen(context_, tables_.main);
        }
        return ScreenResult::stay;
    }

    ScreenResult on_press(std::int16_t item) override { return activate(item); }

  private:
    ScreenResult activate(std::int16_t item) {
        // A negative index stands for no item, and the cast to MainItem below must not see it.
        if (item < 0)
            return ScreenResult::stay;
        refresh_focus(context_);
        switch (static_cast<MainItem>(item)) {
            case MainItem::calibrate:
                run_calibrate_screen(context_, tables_.calibrate, settings_);
                break;
            case MainItem::sensitivity:
                run_sensitivity_screen(context_, tables_.sensitivity, settings_);
                break;
            case MainItem::mapping:
                run_mapping_screen(context_, tables_.mapping, settings_);
                break;
            case MainItem::ok:
                return ScreenResult::ok;
            case MainItem::cancel:
                return ScreenResult::cancel;
            case MainItem::count:
                return ScreenResult::stay;
        }
        // The task cases break to this line because their screens have drawn over this one. What a
        // task screen gives back is not looked at: its effect is in settings_.
        draw_main_screen(context_, tables_.main);
        return ScreenResult::stay;
    }

    PanelContext& context_;
    PanelTables& tables_;
    PanelSettings& settings_;
    device::DeviceReader& device_;
    HiddenSequence sequence_;
};

}  // namespace

bool HiddenSequence::typed(int code) {
    if (code < 'a' || code > 'z')
        return false;
    // After "qo", a second 'q' only resets the index, so the next letter has to be 'q' again:
    // "qoqorvu" does not complete the sequence.
    if (code != letters[index_]) {
        index_ = 0;
        return false;
    }
    // The index moves on before the test: after the fifth letter it stands on the terminator and
    // has to go back to 0, or the next call would compare with '\0'.
    if (letters[++index_] != '\0')
        return false;
    index_ = 0;
    return true;
}

void draw_main_screen(PanelContext& context, MainTable& table) {
    set_normal_text_size();
    draw_panel_screen(context, table.screen());
    // The ring goes on after the panel is drawn, and focus.item is set to 0, the value of
    // MainItem::calibrate, so that the ring and the item Enter activates agree.
    item_focused(context.cursor, table.item(MainItem::calibrate));
    context.focus.previous_item = -1;
    context.focus.item = 0;
    context.pointer.screen_entered();
}

MainResult run_main_screen(PanelContext& context, PanelTables& tables, PanelSettings& settings,
                           device::DeviceReader& device) {
    // Each run has its own handler, so a half-typed hidden sequence does not carry over from an
    // earlier run.
    MainScreen main(context, tables, settings, device);
    return screen::run_screen(context, main) == ScreenResult::ok ? MainResult::ok
                                                                 : MainResult::cancel;
}

}  // namespace panel
