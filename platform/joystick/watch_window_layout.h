// Where `mousedrv watch --window` draws on the 640x480 screen: every place
// in one table, and the functions that turn a reading or a raw input into a
// place in it. The drawing and the tests both go by them.
#pragma once

#include <cstdint>

#include "base/driver_protocol.h"
#include "platform/graphics/bgi.h"

namespace platform::joystick::watch_window {

struct Point {
    int x = 0, y = 0;
    friend constexpr bool operator==(const Point&, const Point&) = default;
};
// Inclusive corners, as BGI takes them.
struct Box {
    int left = 0, top = 0, right = 0, bottom = 0;
    constexpr int width() const { return right - left + 1; }
    constexpr int height() const { return bottom - top + 1; }
    constexpr bool contains(Point p) const {
        return p.x >= left && p.x <= right && p.y >= top && p.y <= bottom;
    }
};

// The Striker's hat directions, in the order the hat's lamps are kept.
enum class HatDirection { north, east, south, west, count };
constexpr int hat_direction_count = static_cast<int>(HatDirection::count);
// The Striker's buttons, in the order their lamps stand.
enum class StrikerButton { trigger, top, thumb, middle, fifth, count };
constexpr int striker_button_count = static_cast<int>(StrikerButton::count);

// How many raw inputs the right half has room for; a controller with more
// shows its first ones.
constexpr int shown_raw_axes = 12;
constexpr int shown_raw_buttons = 32;
constexpr int shown_raw_hats = 4;
constexpr int raw_buttons_per_row = 8;

struct Layout {
    // Whole screen and its parts.
    Box title;           // the program's line
    Box reading_panel;   // left: the reading a game gets
    Box raw_panel;       // right: the controller's own inputs
    Box reading_line;    // bottom: the reading as `mousedrv watch` prints it
    Point reading_head;  // the left panel's heading
    Point raw_head;      // the right panel's heading: the controller or why there is none
    Point raw_note;      // a second line under it (waiting for a controller)

    // The stick: a marker in a square field, pitch down and roll to the left.
    Box stick_field;
    int stick_reach = 0;  // pixels from the centre at full deflection
    Point stick_text;
    // The throttle: a bar filling from the bottom.
    Box throttle_bar;
    Point throttle_text;
    // The spinner: a dial with a pointer, straight up at rest, to the left
    // for a positive yaw (turning left).
    Point dial_centre;
    int dial_radius = 0;
    int pointer_length = 0;
    int dial_sweep_degrees = 0;  // either way at full yaw
    Point yaw_text;
    // The hat: four lamps around its centre.
    Box hat_lamps[hat_direction_count];
    Point hat_text;
    // The buttons: five lamps in a row, their names under them.
    Box button_lamps[striker_button_count];
    int button_names_top = 0;
    Point buttons_text;

    // Raw axes: one bar a row, filling from the middle.
    Point raw_axes_head;
    Box first_axis_bar;
    int axis_row_step = 0;
    int axis_label_x = 0;
    int axis_value_x = 0;
    // Raw buttons: numbered lamps in rows.
    Point raw_buttons_head;
    Box first_button_lamp;
    int button_column_step = 0, button_row_step = 0;
    // Raw hats: a cross of four lamps each.
    Point raw_hats_head;
    Point first_hat_centre;
    int hat_column_step = 0;
    int hat_lamp_size = 0;   // a lamp's side
    int hat_lamp_reach = 0;  // from the centre to a lamp's near edge
};

inline constexpr Layout layout = {
    .title = {0, 0, 639, 19},
    .reading_panel = {6, 24, 318, 452},
    .raw_panel = {322, 24, 633, 452},
    .reading_line = {6, 458, 633, 475},
    .reading_head = {14, 30},
    .raw_head = {330, 30},
    .raw_note = {330, 44},

    .stick_field = {16, 46, 216, 246},
    .stick_reach = 99,
    .stick_text = {16, 252},
    .throttle_bar = {236, 46, 276, 246},
    .throttle_text = {236, 252},
    .dial_centre = {76, 320},
    .dial_radius = 50,
    .pointer_length = 44,
    .dial_sweep_degrees = 135,
    .yaw_text = {30, 376},
    .hat_lamps = {{196, 282, 216, 302},
                  {226, 310, 246, 330},
                  {196, 338, 216, 358},
                  {166, 310, 186, 330}},
    .hat_text = {166, 366},
    .button_lamps = {{14, 392, 69, 416},
                     {74, 392, 129, 416},
                     {134, 392, 189, 416},
                     {194, 392, 249, 416},
                     {254, 392, 309, 416}},
    .button_names_top = 422,
    .buttons_text = {14, 436},

    .raw_axes_head = {330, 58},
    .first_axis_bar = {394, 74, 564, 84},
    .axis_row_step = 14,
    .axis_label_x = 330,
    .axis_value_x = 572,
    .raw_buttons_head = {330, 246},
    .first_button_lamp = {330, 262, 363, 279},
    .button_column_step = 37,
    .button_row_step = 22,
    .raw_hats_head = {330, 350},
    .first_hat_centre = {366, 400},
    .hat_column_step = 76,
    .hat_lamp_size = 14,
    .hat_lamp_reach = 10,
};

// The colours.
constexpr int background_colour = bgi::BLUE;
constexpr int outline_colour = bgi::LIGHTGRAY;
constexpr int field_colour = bgi::BLACK;  // inside the stick field, bars, dial and dark lamps
constexpr int text_colour = bgi::WHITE;
constexpr int label_colour = bgi::LIGHTGRAY;
constexpr int guide_colour = bgi::DARKGRAY;  // the stick field's centre lines, a bar's middle
constexpr int stick_marker_colour = bgi::YELLOW;
constexpr int throttle_colour = bgi::LIGHTRED;
constexpr int pointer_colour = bgi::YELLOW;
constexpr int lit_button = bgi::LIGHTRED;
constexpr int lit_hat = bgi::YELLOW;
constexpr int axis_colour = bgi::LIGHTGREEN;
constexpr int lit_raw_button = bgi::LIGHTRED;
constexpr int lit_raw_hat = bgi::YELLOW;

// The readings' full scale: the stick words at the shaping's full zone, the
// spinner at the top of the Calibrate screen's gauge, the throttle's range.
constexpr int stick_full = 6000;
constexpr int yaw_full = 128;
constexpr int throttle_low = -8192, throttle_high = 8191;
// The marker's arms, from its centre.
constexpr int marker_arm = 6;

constexpr Point centre_of(const Box& box) {
    return {(box.left + box.right) / 2, (box.top + box.bottom) / 2};
}

constexpr int clamped(int value, int low, int high) {
    return value < low ? low : value > high ? high : value;
}
// value * reach / full rounded to the nearest, with value held to ±full.
constexpr int scaled(int value, int full, int reach) {
    const int v = clamped(value, -full, full);
    const int magnitude = ((v < 0 ? -v : v) * reach + full / 2) / full;
    return v < 0 ? -magnitude : magnitude;
}

// The stick marker's centre for a reading's pitch and roll: pitch forward
// (negative) up, roll to the left (positive) left.
constexpr Point stick_marker(int pitch, int roll) {
    const Point centre = centre_of(layout.stick_field);
    return {centre.x - scaled(roll, stick_full, layout.stick_reach),
            centre.y + scaled(pitch, stick_full, layout.stick_reach)};
}

// The throttle bar's filled rows for z: how many, from the bottom up
// (none at the lowest z, all of the inside at the highest).
constexpr int throttle_rows(int z) {
    const int inside = layout.throttle_bar.height() - 2;
    const int v = clamped(z, throttle_low, throttle_high) - throttle_low;
    const int span = throttle_high - throttle_low;
    return (v * inside + span / 2) / span;
}

// The point `length` pixels from the dial's centre towards a yaw, and the
// end of the spinner's pointer for a yaw.
Point dial_point(int yaw, int length);
Point dial_pointer_end(int yaw);

// Raw axis i's bar and the column a value fills it to from its middle.
constexpr Box raw_axis_bar(int axis) {
    Box bar = layout.first_axis_bar;
    bar.top += axis * layout.axis_row_step;
    bar.bottom += axis * layout.axis_row_step;
    return bar;
}
constexpr int raw_axis_fill_end(int axis, int value) {
    const Box bar = raw_axis_bar(axis);
    const int middle = centre_of(bar).x;
    const int reach = (bar.width() - 2) / 2 - 1;
    return middle + (value < 0 ? scaled(value, 32768, reach) : scaled(value, 32767, reach));
}
constexpr Box raw_button_lamp(int button) {
    const int column = button % raw_buttons_per_row, row = button / raw_buttons_per_row;
    Box lamp = layout.first_button_lamp;
    lamp.left += column * layout.button_column_step;
    lamp.right += column * layout.button_column_step;
    lamp.top += row * layout.button_row_step;
    lamp.bottom += row * layout.button_row_step;
    return lamp;
}
constexpr Box raw_hat_lamp(int hat, HatDirection direction) {
    const Point c{layout.first_hat_centre.x + hat * layout.hat_column_step,
                  layout.first_hat_centre.y};
    const int inner = layout.hat_lamp_reach;
    const int outer = layout.hat_lamp_reach + layout.hat_lamp_size - 1;
    const int from = -layout.hat_lamp_size / 2, to = from + layout.hat_lamp_size - 1;
    switch (direction) {
        case HatDirection::north:
            return {c.x + from, c.y - outer, c.x + to, c.y - inner};
        case HatDirection::east:
            return {c.x + inner, c.y + from, c.x + outer, c.y + to};
        case HatDirection::south:
            return {c.x + from, c.y + inner, c.x + to, c.y + outer};
        case HatDirection::west:
        case HatDirection::count:
            break;
    }
    return {c.x - outer, c.y + from, c.x - inner, c.y + to};
}
// The Striker's bit for each hat lamp and button lamp, and SDL's hat bit
// for each direction.
constexpr std::uint16_t hat_bit(HatDirection direction) {
    constexpr std::uint16_t bits[hat_direction_count] = {
        base::driver::striker::hat_north, base::driver::striker::hat_east,
        base::driver::striker::hat_south, base::driver::striker::hat_west};
    return bits[static_cast<int>(direction)];
}
constexpr std::uint16_t button_bit(StrikerButton button) {
    constexpr std::uint16_t bits[striker_button_count] = {
        base::driver::striker::trigger, base::driver::striker::top, base::driver::striker::thumb,
        base::driver::striker::middle, base::driver::striker::fifth};
    return bits[static_cast<int>(button)];
}
constexpr std::uint8_t sdl_hat_bit(HatDirection direction) {
    constexpr std::uint8_t bits[hat_direction_count] = {1, 2, 4, 8};
    return bits[static_cast<int>(direction)];
}

// Everything drawn lies on the screen, the panels apart.
static_assert(raw_axis_bar(shown_raw_axes - 1).bottom < layout.raw_buttons_head.y);
static_assert(raw_button_lamp(shown_raw_buttons - 1).bottom < layout.raw_hats_head.y);
static_assert(raw_hat_lamp(shown_raw_hats - 1, HatDirection::east).right < layout.raw_panel.right);
static_assert(raw_hat_lamp(0, HatDirection::south).bottom < layout.raw_panel.bottom);
static_assert(layout.reading_panel.right < layout.raw_panel.left);
static_assert(layout.raw_panel.right < bgi::screen_width &&
              layout.reading_line.bottom < bgi::screen_height);
static_assert(layout.stick_field.contains(stick_marker(stick_full, -stick_full)) &&
              layout.stick_field.contains(stick_marker(-stick_full, stick_full)) &&
              stick_marker(stick_full, -stick_full).x < layout.stick_field.right);

}  // namespace platform::joystick::watch_window
