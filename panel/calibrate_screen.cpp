// The calibrate and test screen: every control of the device shown live.
// Only what changed since the last reading is drawn again.
#include <optional>

#include "base/driver_protocol.h"
#include "device/driver.h"
#include "panel/calibrate_table.h"
#include "panel/readouts.h"
#include "panel/spinner_gauge.h"
#include "panel/task_drawing.h"
#include "panel/task_screens.h"
#include "platform/graphics/bgi.h"
#include "screen/loop.h"

namespace panel {
namespace {

using screen::ArrowDirection;

namespace striker = base::driver::striker;

struct HatArrow {
    CalibrateItem item;
    ArrowDirection direction;
    std::uint16_t bit;
};
// Each direction has its own bit and is tested alone, so a diagonal such as north with east lights
// two arrows.
constexpr HatArrow hat_arrows[] = {
    {CalibrateItem::hat_up, ArrowDirection::up, striker::hat_north},
    {CalibrateItem::hat_left, ArrowDirection::left, striker::hat_west},
    {CalibrateItem::hat_right, ArrowDirection::right, striker::hat_east},
    {CalibrateItem::hat_down, ArrowDirection::down, striker::hat_south},
};

struct ButtonLight {
    CalibrateItem item;
    std::uint16_t bit;
};
// Indicator 1 is the Trigger; bit 0x08 has none.
constexpr ButtonLight button_lights[] = {
    {CalibrateItem::button_1, striker::trigger},
    {CalibrateItem::button_2, striker::top},
    {CalibrateItem::button_3, striker::thumb},
    {CalibrateItem::button_4, striker::middle},
};

// True when the given bit differs between the two words. For 0101 and 0001 the XOR is 0100, so bit
// 0100 has changed and bit 0001 has not.
bool changed(std::uint16_t a, std::uint16_t b, std::uint16_t bit) {
    return ((a ^ b) & bit) != 0;
}

using screen::ScreenResult;

// Every way out leaves the screen alike; the loop's result is not looked at.
constexpr ScreenResult leave = ScreenResult::ok;

// Shows the device live by comparing each reading with what is already on the screen. previous_
// filters whole fields, and the members for stick, throttle, hat and buttons remember what was
// last drawn of each. They must match the picture, so enter() has to draw the screen and set them
// before the loop runs.
class CalibrateScreen final : public screen::ScreenHandler {
  public:
    CalibrateScreen(PanelContext& context, CalibrateTable& table) : c_(context), table_(table) {}

    void enter();
    ScreenResult on_key(screen::Key code) override;
    // The device's reading, once a pass, between the key and the event.
    ScreenResult on_pass() override;
    ScreenResult on_press(std::int16_t item) override;
    // Releasing the right button leaves, wherever the cursor is.
    ScreenResult on_pointer(const screen::PointerStep& step) override;

  private:
    const PanelItem& item(CalibrateItem which) const { return table_.item(which); }
    const catalogue::TextBox& label(CalibrateBox which) const { return table_.text_box(which); }
    const catalogue::TextBox* spinner_label() const { return &label(CalibrateBox::spinner_label); }

    void show_reading(const device::DeviceReading& reading);

    void update_stick(std::int16_t pitch, std::int16_t roll);
    void draw_cross_hair(Point at, int colour);
    void update_centre_block(Point new_position);
    void update_throttle(std::int16_t z);
    void update_hat(std::uint16_t buttons);
    void update_buttons(std::uint16_t buttons);
    void focus_ok();

    PanelContext& c_;
    CalibrateTable& table_;
    Point centre_;
    std::optional<StickInputs> stick_;
    // Where the cross hair now stands, needed to erase it; empty when none has been drawn.
    std::optional<Point> cross_hair_;
    std::optional<std::int16_t> throttle_;
    std::int16_t level_ = 0;
    SpinnerGauge spinner_;
    // hat_ and buttons_ each hold the whole button word last drawn, not just their own bits; the
    // comparisons mask out the rest.
    std::uint16_t hat_ = 0;
    std::uint16_t buttons_ = 0;
    std::optional<device::DeviceReading> previous_;
};

void CalibrateScreen::enter() {
    c_.focus.item = index_of(CalibrateItem::ok);
    c_.focus.previous_item = -1;
    draw_panel_screen(c_, table_.screen());
    screen::CursorHidden hidden(c_.cursor);
    for (const HatArrow& arrow : hat_arrows)
        draw_arrow(c_.cursor, item(arrow.item), arrow.direction, bgi::BLACK, bgi::BLACK);
    for (CalibrateItem gauge :
         {CalibrateItem::stick_field, CalibrateItem::spinner_gauge, CalibrateItem::throttle_gauge})
        fill_item(c_.cursor, item(gauge), 1, bgi::BLACK, bgi::BLACK);
    spinner_ = {};
    draw_spinner_gauge(c_, item(CalibrateItem::spinner_gauge), 0, spinner_, spinner_label());

    // The centre has to be known before update_stick() below, because both the centre block and
    // the pixel where the cross hair's lines meet depend on it.
    centre_ = centre_point(item(CalibrateItem::stick_field));
    bgi::putpixel(centre_.x, centre_.y, bgi::RED);
    item_at_rest(c_.cursor, centre_block(centre_));

    // What the screen was drawn showing; the first reading is drawn whole.
    const device::DeviceReading reading = device::read_device(false);
    // Emptying throttle_ keeps update_throttle() from returning early when the lever has not moved
    // since an earlier run. Level 0 matches the gauge just filled black.
    throttle_.reset();
    level_ = 0;
    update_throttle(reading.z);
    cross_hair_.reset();
    stick_.reset();
    update_stick(reading.pitch, reading.roll);
    // Zero stands for the picture as drawn, with nothing pressed. Controls already held are lit on
    // the first pass: previous_ is empty, so every field counts as different there.
    hat_ = 0;
    buttons_ = 0;
    previous_.reset();

    focus_ok();
    c_.pointer.screen_entered();
}

ScreenResult CalibrateScreen::on_key(screen::Key code) {
    switch (code) {
        case code::enter:
        case code::space:
            // Enter and Space leave only while the focus is on OK. After a press elsewhere has set
            // it to -1, the first key brings the ring back and the second one leaves.
            if (c_.focus.item == index_of(CalibrateItem::ok))
                return leave;
            focus_ok();
            return ScreenResult::stay;
        case code::tab:
            focus_ok();
            return ScreenResult::stay;
        case code::esc:
            return leave;
        default:
            return ScreenResult::stay;
    }
}

ScreenResult CalibrateScreen::on_pass() {
    show_reading(device::read_device(false));
    return ScreenResult::stay;
}

// OK leaves; a press anywhere else takes the focus ring from OK.
ScreenResult CalibrateScreen::on_press(std::int16_t index) {
    if (index == index_of(CalibrateItem::ok))
        return leave;
    item_unfocused(c_.cursor, item(CalibrateItem::ok));
    c_.focus.item = -1;
    return ScreenResult::stay;
}

ScreenResult CalibrateScreen::on_pointer(const screen::PointerStep& step) {
    return step.right_released() ? leave : ScreenResult::stay;
}

void CalibrateScreen::focus_ok() {
    item_focused(c_.cursor, item(CalibrateItem::ok));
    c_.focus.item = index_of(CalibrateItem::ok);
}

void CalibrateScreen::show_reading(const device::DeviceReading& r) {
    // Compares one field, given as a member pointer, with the last reading. Without a last reading
    // the test stops at the first condition, so the empty optional is never dereferenced.
    const auto differs = [&](auto field) { return !previous_ || (*previous_).*field != r.*field; };
    using R = device::DeviceReading;
    // Roll and pitch share one cross hair, so a change in either one passes both.
    if (differs(&R::roll) || differs(&R::pitch))
        update_stick(r.pitch, r.roll);
    if (differs(&R::z))
        update_throttle(r.z);
    if (differs(&R::yaw))
        draw_spinner_gauge(c_, item(CalibrateItem::spinner_gauge), r.yaw, spinner_,
                           spinner_label());
    if (differs(&R::buttons)) {
        // The hat directions and the buttons are bits of the same word, so both updates get all of
        // it and pick their own bits.
        const auto buttons = static_cast<std::uint16_t>(r.buttons);
        update_hat(buttons);
        update_buttons(buttons);
    }
    previous_ = r;
}

void CalibrateScreen::update_stick(std::int16_t pitch, std::int16_t roll) {
    const StickInputs inputs = stick_inputs(pitch, roll);
    // Two filters avoid needless drawing: readings that give the same inputs stop here, and inputs
    // that land on the same pixel stop at the position test below.
    if (stick_ == inputs)
        return;
    stick_ = inputs;
    const Point position = cross_hair_position(item(CalibrateItem::stick_field), inputs);
    if (cross_hair_ == position)
        return;
    // The order matters. Erasing the old cross hair in black can cut through the centre block, so
    // the block is mended next and the new cross hair goes on top. cross_hair_ is set last because
    // update_centre_block() still needs the old position.
    screen::CursorHidden hidden(c_.cursor);
    if (cross_hair_)
        draw_cross_hair(*cross_hair_, bgi::BLACK);
    update_centre_block(position);
    draw_cross_hair(position, bgi::GREEN);
    cross_hair_ = position;
}

void CalibrateScreen::update_centre_block(Point new_position) {
    const BlockRedraw redraw = centre_block_redraw(centre_, cross_hair_, new_position);
    if (redraw.outline == BlockOutline::lit)
        item_lit(c_.cursor, centre_block(centre_));
    else if (redraw.outline == BlockOutline::at_rest)
        item_at_rest(c_.cursor, centre_block(centre_));
    if (redraw.centre_pixel)
        bgi::putpixel(centre_.x, centre_.y, bgi::RED);
}

// Draws the cross hair, or erases it when the colour is black. The pixel where the lines meet is
// red at the centre in both cases, so erasing there keeps the centre mark.
void CalibrateScreen::draw_cross_hair(Point at, int colour) {
    const CrossHairLines lines = cross_hair_lines(item(CalibrateItem::stick_field), at);
    bgi::setcolor(colour);
    bgi::line(lines.left, at.y, lines.right, at.y);
    bgi::line(at.x, lines.top, at.x, lines.bottom);
    bgi::putpixel(at.x, at.y, at == centre_ ? bgi::RED : bgi::BLACK);
}

// Draws the lever as a red bar growing from the bottom of the gauge, black above it. With y1 =
// 100, y2 = 200 and a level of 40, rows 160 to 199 are red and 101 to 159 black.
void CalibrateScreen::update_throttle(std::int16_t z) {
    if (throttle_ == z)
        return;
    const PanelItem& gauge = item(CalibrateItem::throttle_gauge);
    const std::int16_t full = throttle_full_level(gauge);
    const std::int16_t level = throttle_level(gauge, z);
    screen::CursorHidden hidden(c_.cursor);
    // The label and the gauge's frame change only at the full level: lit on reaching it, back to
    // rest when the last drawn level was full and the new one is not. This comes before the bar,
    // which is painted over the filled gauge.
    if (level == full) {
        draw_text_box(c_, label(CalibrateBox::throttle_label), true);
        fill_item(c_.cursor, gauge, 0, bgi::BLACK, bgi::WHITE);
    } else if (level_ == full) {
        draw_text_box(c_, label(CalibrateBox::throttle_label), false);
        fill_item(c_.cursor, gauge, 0, bgi::BLACK, bgi::LIGHTGRAY);
    }
    // At level 0 the red area would run from y2 to y2 - 1, top below bottom, so it is skipped.
    if (level != 0)
        fill_area(c_.cursor, gauge.x1 + 5, gauge.y2 - level, gauge.x2 - 5, gauge.y2 - 1, bgi::RED);
    if (gauge.y1 + 1 < gauge.y2 - level - 1)
        fill_area(c_.cursor, gauge.x1 + 5, gauge.y1 + 1, gauge.x2 - 5, gauge.y2 - level - 1,
                  bgi::BLACK);
    throttle_ = z;
    level_ = level;
}

void CalibrateScreen::update_hat(std::uint16_t buttons) {
    screen::CursorHidden hidden(c_.cursor);
    bool any = false;
    for (const HatArrow& arrow : hat_arrows) {
        const bool pressed = (buttons & arrow.bit) != 0;
        // Collected before the unchanged arrows are skipped: the label has to stay lit while a
        // direction is merely held.
        any = any || pressed;
        if (!changed(buttons, hat_, arrow.bit))
            continue;
        const PanelItem& box = item(arrow.item);
        if (pressed) {
            fill_item(c_.cursor, box, 0, bgi::RED, bgi::WHITE);
            fill_item(c_.cursor, box, 1, bgi::RED, bgi::RED);
            draw_arrow(c_.cursor, box, arrow.direction, bgi::WHITE, bgi::WHITE);
        } else {
            fill_item(c_.cursor, box, 0, bgi::RED, bgi::LIGHTGRAY);
            fill_item(c_.cursor, box, 1, bgi::BLUE, bgi::BLUE);
            draw_arrow(c_.cursor, box, arrow.direction, bgi::BLACK, bgi::BLACK);
        }
    }
    draw_text_box(c_, label(CalibrateBox::hat_label), any);
    // Stored only after the loop, since each arrow is compared with the word drawn before.
    hat_ = buttons;
}

// Works like update_hat() on the four indicators. If the trigger is held while the thumb button
// goes down, only the thumb indicator is repainted, and the label stays lit because both count as
// pressed.
void CalibrateScreen::update_buttons(std::uint16_t buttons) {
    screen::CursorHidden hidden(c_.cursor);
    bool any = false;
    for (const ButtonLight& light : button_lights) {
        const bool pressed = (buttons & light.bit) != 0;
        any = any || pressed;
        if (!changed(buttons, buttons_, light.bit))
            continue;
        if (pressed)
            fill_item(c_.cursor, item(light.item), 0, bgi::MAGENTA, bgi::WHITE);
        else
            fill_item(c_.cursor, item(light.item), 0, bgi::BLUE, bgi::LIGHTGRAY);
    }
    draw_text_box(c_, label(CalibrateBox::buttons_label), any);
    buttons_ = buttons;
}

}  // namespace

// Each run uses a new CalibrateScreen, so nothing remembered from an earlier visit is compared
// with the newly drawn picture. enter() must come before the loop, whose passes rely on the centre
// and the state it sets.
void run_calibrate_screen(PanelContext& context, CalibrateTable& table, PanelSettings&) {
    CalibrateScreen screen(context, table);
    screen.enter();
    screen::run_screen(context, screen);
}

}  // namespace panel
