// The spinner sensitivity screen: the sensitivity as a bar, changed in
// steps of 10 or by a click on the bar, every change sent to the driver at
// once, and the spinner shown live on the Spinner Test gauge.
#include "device/driver.h"
#include "panel/readouts.h"
#include "panel/sensitivity_table.h"
#include "panel/spinner_gauge.h"
#include "panel/task_drawing.h"
#include "panel/task_screens.h"
#include "platform/graphics/bgi.h"
#include "screen/focus.h"
#include "screen/loop.h"
#include "screen/tab_order.h"

namespace panel {
namespace {

using screen::ArrowDirection;

// OK, Cancel and Default take the focus.
constexpr std::int16_t focus_count = 3;
constexpr std::int16_t sensitivity_step = 10;

using screen::ScreenResult;

// OK, Cancel and Esc leave alike; the loop's result is not looked at.
constexpr ScreenResult leave = ScreenResult::ok;

// run_sensitivity_screen calls enter once and then lets the loop call the on_ methods. Every
// change of the value goes through step_sensitivity or set_sensitivity, which keep the settings,
// the bar and the driver in step; a change made elsewhere would leave them apart.
class SensitivityScreen final : public screen::ScreenHandler {
  public:
    SensitivityScreen(PanelContext& context, SensitivityTable& table, PanelSettings& settings)
        : c_(context), table_(table), settings_(settings) {}

    void enter();
    ScreenResult on_key(screen::Key code) override;
    // The spinner on the test gauge, once a pass.
    ScreenResult on_pass() override;
    // A mouse press and Enter or Space on the focused item share activate, so both act alike.
    ScreenResult on_press(std::int16_t index) override { return activate(index); }
    // A left release draws the pressed arrows released.
    ScreenResult on_pointer(const screen::PointerStep& step) override;

  private:
    const PanelItem& item(SensitivityItem which) const { return table_.item(which); }

    ScreenResult activate(std::int16_t index);
    void move_focus(std::int16_t index);

    void step_sensitivity(int delta);
    void set_sensitivity(int value);
    void draw_bar(std::int16_t value);
    void press_arrow(SensitivityItem arrow, int delta);
    void release_arrows();

    PanelContext& c_;
    SensitivityTable& table_;
    PanelSettings& settings_;
    // The value that Cancel and Esc put back; it is set at the end of enter.
    std::int16_t entry_value_ = 0;
    bool left_pressed_ = false;
    bool right_pressed_ = false;
    // Handed to each draw_spinner_gauge call, so it carries the gauge's drawing state from one
    // pass to the next.
    SpinnerGauge gauge_;
};

void SensitivityScreen::enter() {
    c_.focus.item = index_of(SensitivityItem::ok);
    // With no previous item, the refresh_focus below draws the ring on OK and has nothing to
    // unfocus.
    c_.focus.previous_item = -1;
    // Repaints the whole screen, so it must come before the arrows, the gauge and the bar.
    draw_panel_screen(c_, table_.screen());
    screen::CursorHidden hidden(c_.cursor);
    draw_arrow(c_.cursor, item(SensitivityItem::left_arrow), ArrowDirection::left, bgi::BLACK,
               bgi::BLACK);
    draw_arrow(c_.cursor, item(SensitivityItem::right_arrow), ArrowDirection::right, bgi::BLACK,
               bgi::BLACK);
    fill_item(c_.cursor, item(SensitivityItem::test_gauge), 1, bgi::BLACK, bgi::BLACK);
    fill_item(c_.cursor, item(SensitivityItem::bar), 1, bgi::BLACK, bgi::BLACK);
    // The screen has just been repainted, so what the gauge remembers of earlier drawing no longer
    // holds.
    gauge_ = {};
    draw_spinner_gauge(c_, item(SensitivityItem::test_gauge), 0, gauge_);
    // Sets the value it already has: this draws the bar on the fresh screen, holds the value to
    // its range and sends it to the driver.
    set_sensitivity(settings_.sensitivity);
    refresh_focus(c_);
    // Taken after set_sensitivity, so the value to restore is already within range.
    entry_value_ = settings_.sensitivity;
    // Arms the pointer source again, so the first ordinary event after entry is dropped and cannot
    // press an item here.
    c_.pointer.screen_entered();
}

ScreenResult SensitivityScreen::on_pass() {
    draw_spinner_gauge(c_, item(SensitivityItem::test_gauge), device::read_device(false).yaw,
                       gauge_);
    return ScreenResult::stay;
}

ScreenResult SensitivityScreen::on_key(screen::Key code) {
    switch (code) {
        // The parameter does not hide the namespace of the same name: a name before :: is looked
        // up among namespaces, types and templates only.
        case code::tab:
        case code::down:
            move_focus(screen::tab_next(c_.focus.item, focus_count));
            return ScreenResult::stay;
        case code::shift_tab:
        case code::up:
            move_focus(screen::tab_previous(c_.focus.item, focus_count));
            return ScreenResult::stay;
        case code::enter:
        case code::space:
            return activate(c_.focus.item);
        case code::esc:
            // Changes have already reached the driver, so leaving without them means sending the
            // entry value again, as Cancel does.
            set_sensitivity(entry_value_);
            return leave;
        case code::right:
            // Changes the value straight away, without drawing the arrow pressed: no release event
            // would follow a key to draw it back.
            step_sensitivity(sensitivity_step);
            return ScreenResult::stay;
        case code::left:
            step_sensitivity(-sensitivity_step);
            return ScreenResult::stay;
        default:
            return ScreenResult::stay;
    }
}

ScreenResult SensitivityScreen::on_pointer(const screen::PointerStep& step) {
    if (step.left_released())
        release_arrows();
    return ScreenResult::stay;
}

void SensitivityScreen::move_focus(std::int16_t index) {
    screen::set_focus(c_.focus, index);
    refresh_focus(c_);
}

ScreenResult SensitivityScreen::activate(std::int16_t index) {
    // The index may name no item, such as -1; it then falls to the default branch and nothing
    // happens.
    switch (static_cast<SensitivityItem>(index)) {
        case SensitivityItem::ok:
            move_focus(index);
            return leave;
        case SensitivityItem::cancel:
            move_focus(index);
            set_sensitivity(entry_value_);
            return leave;
        case SensitivityItem::defaults:
            move_focus(index);
            // Stays on the screen, so Cancel or Esc can still bring back the entry value.
            set_sensitivity(default_sensitivity);
            return ScreenResult::stay;
        case SensitivityItem::bar:
            // The context's mouse holds the last event position, and its x picks the value. The
            // bar does not take the focus.
            set_sensitivity(sensitivity_at(item(SensitivityItem::bar), c_.mouse.x));
            return ScreenResult::stay;
        case SensitivityItem::left_arrow:
            press_arrow(SensitivityItem::left_arrow, -sensitivity_step);
            return ScreenResult::stay;
        case SensitivityItem::right_arrow:
            press_arrow(SensitivityItem::right_arrow, sensitivity_step);
            return ScreenResult::stay;
        default:  // no item, the test gauge
            return ScreenResult::stay;
    }
}

// Near a limit the step is shortened: 395 plus 10 gives 400. At the limit the value does not
// change, and the bar and the driver are left alone.
void SensitivityScreen::step_sensitivity(int delta) {
    const std::int16_t value = clamp_sensitivity(settings_.sensitivity + delta);
    if (value == settings_.sensitivity)
        return;
    settings_.sensitivity = value;
    draw_bar(value);
    device::set_spinner_sensitivity(static_cast<std::uint16_t>(value));
}

// Unlike step_sensitivity it redraws and sends even an unchanged value, which enter relies on. The
// clamp keeps the value at 0 or above, so the unsigned cast cannot wrap.
void SensitivityScreen::set_sensitivity(int value) {
    settings_.sensitivity = clamp_sensitivity(value);
    draw_bar(settings_.sensitivity);
    device::set_spinner_sensitivity(static_cast<std::uint16_t>(settings_.sensitivity));
}

// Paints both parts, so a shorter bar also erases the old red. On a bar from 10 to 211 the value
// 100 gives n = 50: red from 11 to 60, BLACK from 61 to 210.
void SensitivityScreen::draw_bar(std::int16_t value) {
    const PanelItem& bar = item(SensitivityItem::bar);
    const int n = sensitivity_bar_width(bar, value);
    screen::CursorHidden hidden(c_.cursor);
    // At n = 0 the red area would end left of where it starts, so it is skipped.
    if (n != 0)
        fill_area(c_.cursor, bar.x1 + 1, bar.y1 + 5, bar.x1 + n, bar.y2 - 5, bgi::RED);
    // At the full value n is the whole inner width, and no BLACK part is left.
    if (bar.x1 + n + 1 < bar.x2 - 1)
        fill_area(c_.cursor, bar.x1 + n + 1, bar.y1 + 5, bar.x2 - 1, bar.y2 - 5, bgi::BLACK);
}

// The arrow is drawn pressed even when the value is at its limit and the step does nothing. The
// flag set here makes release_arrows draw this arrow back.
void SensitivityScreen::press_arrow(SensitivityItem arrow, int delta) {
    step_sensitivity(delta);
    (arrow == SensitivityItem::left_arrow ? left_pressed_ : right_pressed_) = true;
    const ArrowDirection direction =
        arrow == SensitivityItem::left_arrow ? ArrowDirection::left : ArrowDirection::right;
    screen::CursorHidden hidden(c_.cursor);
    // The fill covers the BLACK arrow first; the WHITE one then goes on top.
    fill_item(c_.cursor, item(arrow), 1, bgi::RED, bgi::RED);
    draw_arrow(c_.cursor, item(arrow), direction, bgi::WHITE, bgi::WHITE);
}

// The pressed flags stay set: an arrow once pressed is drawn again on every release.
void SensitivityScreen::release_arrows() {
    screen::CursorHidden hidden(c_.cursor);
    if (right_pressed_) {
        // BLUE is the screen's background, so the arrow gets back the look that enter gave it.
        fill_item(c_.cursor, item(SensitivityItem::right_arrow), 1, bgi::BLUE, bgi::BLUE);
        draw_arrow(c_.cursor, item(SensitivityItem::right_arrow), ArrowDirection::right, bgi::BLACK,
                   bgi::BLACK);
    }
    if (left_pressed_) {
        fill_item(c_.cursor, item(SensitivityItem::left_arrow), 1, bgi::BLUE, bgi::BLUE);
        draw_arrow(c_.cursor, item(SensitivityItem::left_arrow), ArrowDirection::left, bgi::BLACK,
                   bgi::BLACK);
    }
}

}  // namespace

// The settings are changed in place, so the caller finds the final value there after the return,
// including the restored one after Cancel.
void run_sensitivity_screen(PanelContext& context, SensitivityTable& table,
                            PanelSettings& settings) {
    SensitivityScreen screen(context, table, settings);
    // Must run before the loop: it draws the screen and sets the focus and the entry value that
    // the handlers use.
    screen.enter();
    screen::run_screen(context, screen);
}

}  // namespace panel
