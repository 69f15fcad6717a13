// The main screen's loop.
#include "panel/main_screen.h"

#include <optional>
#include <span>

#include "panel/credits_screen.h"
#include "panel/panel_text.h"
#include "panel/task_screens.h"
#include "screen/hit_test.h"
#include "screen/tab_order.h"

namespace panel {
namespace {

class MainScreen {
  public:
    MainScreen(PanelContext& context, PanelTables& tables, PanelSettings& settings,
               device::DeviceReader& device)
        : context_(context), tables_(tables), settings_(settings), device_(device) {}

    MainResult run() {
        for (;;) {
            if (context_.keys.key_waiting())
                if (const std::optional<MainResult> result = on_code(context_.keys.read_code()))
                    return *result;
            if (const std::optional<DriverEvent> event = context_.pointer.next())
                if (const std::optional<MainResult> result = on_event(*event))
                    return *result;
        }
    }

  private:
    std::optional<MainResult> on_code(int code) {
        PanelFocus& focus = context_.focus;
        switch (code) {
            case code::enter:
            case code::space:
                return activate(focus.item);
            case code::tab:
            case code::down:
                set_focus(focus, screen::tab_next(focus.item, main_item_count));
                refresh_focus(context_);
                return std::nullopt;
            case code::shift_tab:
            case code::up:
                set_focus(focus, screen::tab_previous(focus.item, main_item_count));
                refresh_focus(context_);
                return std::nullopt;
            case code::esc:
                return MainResult::cancel;
            default:
                break;
        }
        if (sequence_.typed(code)) {
            credits_screen(context_, device_);
            draw_main_screen(context_, tables_.main);
        }
        return std::nullopt;
    }

    std::optional<MainResult> on_event(const DriverEvent& event) {
        context_.mouse.x = event.x;
        context_.mouse.y = event.y;
        std::optional<MainResult> result;
        if (event.left_pressed()) {
            const PanelScreen& main = tables_.main.screen();
            const std::span<const PanelItem> items(main.items, main.item_count);
            result = activate(screen::hit_test(items, event.x, event.y));
        }
        context_.cursor.move(event.x, event.y);
        return result;
    }

    std::optional<MainResult> activate(std::int16_t item) {
        if (item < 0)
            return std::nullopt;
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
                return MainResult::ok;
            case MainItem::cancel:
                return MainResult::cancel;
            case MainItem::count:
                return std::nullopt;
        }
        draw_main_screen(context_, tables_.main);
        return std::nullopt;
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
    if (code != letters[index_]) {
        index_ = 0;
        return false;
    }
    if (letters[++index_] != '\0')
        return false;
    index_ = 0;
    return true;
}

void draw_main_screen(PanelContext& context, MainTable& table) {
    set_normal_text_size();
    draw_panel_screen(context, table.screen());
    item_focused(context.cursor, table.item(MainItem::calibrate));
    context.focus.previous = -1;
    context.focus.item = 0;
    context.pointer.enter_screen();
}

MainResult run_main_screen(PanelContext& context, PanelTables& tables, PanelSettings& settings,
                           device::DeviceReader& device) {
    return MainScreen(context, tables, settings, device).run();
}

}  // namespace panel
