/*
 * Draws a WatchView on the graphics screen and redraws just the half that changed. The constructor
 * opens the session and draws what stays: background, title and panel outlines. show compares the
 * new view with the last one and calls draw_reading, draw_controller or both; each clears the
 * inside of its panels and draws everything in them again. Positions come from the layout table
 * and its functions. The drawing helpers share BGI's current colour and font, so each sets what it
 * needs before it draws.
 */
#include "platform/joystick/watch_window.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/graphics/bgi.h"
#include "platform/graphics/input.h"
#include "platform/joystick/joystick_source.h"
#include "platform/joystick/watch_window_layout.h"

namespace platform::joystick {

namespace watch_window {

// A yaw of 128 with length 44 turns the point by -135 degrees: sine and cosine are both about
// -0.707, which gives (76 - 31, 320 + 31) = (45, 351), to the lower left. The cosine is subtracted
// because y grows downwards on the screen. A yaw beyond the full scale stays at the end of the
// sweep.
Point dial_point(int yaw, int length) {
    constexpr double pi = 3.14159265358979323846;
    const int held = clamped(yaw, -yaw_full, yaw_full);
    // Clockwise from straight up; a positive yaw (turning left) turns it the
    // other way.
    const double angle = -double(held) * layout.dial_sweep_degrees / yaw_full * pi / 180.0;
    return {layout.dial_centre.x + static_cast<int>(std::lround(length * std::sin(angle))),
            layout.dial_centre.y - static_cast<int>(std::lround(length * std::cos(angle)))};
}

Point dial_pointer_end(int yaw) {
    return dial_point(yaw, layout.pointer_length);
}

}  // namespace watch_window

namespace {

using namespace watch_window;

constexpr int esc_code = 27;
constexpr int glyph_width = 8;  // the 8x8 font's
constexpr int glyph_height = 8;

void fill_box(const Box& box, int colour) {
    bgi::setcolor(colour);
    // Both end rows are drawn, as a Box has inclusive corners; a box whose bottom is above its top
    // draws nothing.
    for (int y = box.top; y <= box.bottom; ++y) bgi::line(box.left, y, box.right, y);
}

void outlined_box(const Box& box, int fill, int edge) {
    fill_box(box, fill);
    bgi::setcolor(edge);
    bgi::rectangle(box.left, box.top, box.right, box.bottom);
}

// What may be cleared of a panel: its one-pixel outline is drawn once, by the constructor, and a
// fill of the whole box would wipe it out for good.
Box inside(const Box& box) {
    return {box.left + 1, box.top + 1, box.right - 1, box.bottom - 1};
}

// Text in the 8x8 font, cut to `columns` characters (0: as long as it is).
void text_at(Point at, const std::string& text, int colour, std::size_t columns = 0) {
    // Set on each call, because heading_at and draw_title leave the small stroked font selected.
    bgi::settextstyle(bgi::DEFAULT_FONT, bgi::HORIZ_DIR, 1);
    bgi::setcolor(colour);
    const std::string shown = columns > 0 ? text.substr(0, columns) : text;
    bgi::outtextxy(at.x, at.y, shown.c_str());
}

// Text in the 8x8 font centred over a box's width, at `top`.
void centred_text(const Box& box, int top, const std::string& text, int colour) {
    const int width = static_cast<int>(text.size()) * glyph_width;
    text_at({box.left + (box.width() - width) / 2, top}, text, colour);
}

// A heading in the small stroked font.
void heading_at(Point at, const char* text) {
    bgi::settextstyle(bgi::SMALL_FONT, bgi::HORIZ_DIR, 5);
    bgi::setcolor(text_colour);
    bgi::outtextxy(at.x, at.y, text);
}

// The columns of 8x8 text that fit from `x` to a panel's inside edge.
std::size_t columns_to(int x, const Box& panel) {
    // The raw panel's head at x = 330 gets (633 - 1 - 330) / 8 = 37 columns. Here x has to lie at
    // least one glyph left of the inside edge: text_at takes 0 as "uncut", and a negative result
    // would become a huge count.
    return static_cast<std::size_t>((panel.right - 1 - x) / glyph_width);
}

void draw_title() {
    fill_box(layout.title, bgi::CYAN);
    bgi::settextstyle(bgi::SMALL_FONT, bgi::HORIZ_DIR, 5);
    bgi::setcolor(bgi::BLACK);
    bgi::outtextxy(layout.title.left + 8, layout.title.top + 2, "mousedrv watch");
    const std::string keys = "Esc ends";
    text_at({layout.title.right - 8 - static_cast<int>(keys.size()) * glyph_width,
             layout.title.top + (layout.title.height() - glyph_height) / 2},
            keys, bgi::BLACK);
}

// --- The reading a game gets -----------------------------------------------

void draw_stick(const base::driver::Reading& r) {
    const Box& field = layout.stick_field;
    outlined_box(field, field_colour, outline_colour);
    const Point centre = centre_of(field);
    bgi::setcolor(guide_colour);
    bgi::line(field.left + 1, centre.y, field.right - 1, centre.y);
    bgi::line(centre.x, field.top + 1, centre.x, field.bottom - 1);
    const Point marker = stick_marker(r.pitch, r.roll);
    bgi::setcolor(stick_marker_colour);
    // The arms are cut at the field's inside edge so that they do not cross the outline. At a roll
    // of -6000 the centre is at 116 + 99 = 215, the last inside column, and the right arm has no
    // room left.
    bgi::line(std::max(marker.x - marker_arm, field.left + 1), marker.y,
              std::min(marker.x + marker_arm, field.right - 1), marker.y);
    bgi::line(marker.x, std::max(marker.y - marker_arm, field.top + 1), marker.x,
              std::min(marker.y + marker_arm, field.bottom - 1));
    text_at(layout.stick_text,
            "pitch " + std::to_string(r.pitch) + " roll " + std::to_string(r.roll), label_colour);
}

void draw_throttle(const base::driver::Reading& r) {
    const Box& bar = layout.throttle_bar;
    outlined_box(bar, field_colour, outline_colour);
    // The bar has 199 inside rows. A z of 0 fills (8192 * 199 + 8191) / 16383 = 100 of them, from
    // y = 146 down to 245; the lowest z fills none.
    const int rows = throttle_rows(r.z);
    if (rows > 0)
        fill_box({bar.left + 1, bar.bottom - rows, bar.right - 1, bar.bottom - 1}, throttle_colour);
    text_at(layout.throttle_text, std::to_string(r.z), label_colour);
}

// The dial: a dark disc with its rim, marks at rest and at both ends of
// the sweep, and the pointer.
void draw_dial(const base::driver::Reading& r) {
    const Point c = layout.dial_centre;
    const int radius = layout.dial_radius;
    bgi::setcolor(field_colour);
    // One horizontal line a row, its half width taken from the circle's equation: 50 pixels at the
    // centre row, 0 at the top and bottom ones.
    for (int dy = -radius; dy <= radius; ++dy) {
        const int dx = static_cast<int>(std::sqrt(double(radius * radius - dy * dy)));
        bgi::line(c.x - dx, c.y + dy, c.x + dx, c.y + dy);
    }
    // The rim: each pixel whose distance from the centre rounds to the radius.
    for (int dy = -radius - 1; dy <= radius + 1; ++dy)
        for (int dx = -radius - 1; dx <= radius + 1; ++dx)
            if (std::lround(std::sqrt(double(dx * dx + dy * dy))) == radius)
                bgi::putpixel(c.x + dx, c.y + dy, outline_colour);
    bgi::setcolor(guide_colour);
    // The marks lie 40 to 47 pixels from the centre and the pointer is 44 long, so it is drawn
    // after them to stay visible where it meets one.
    for (const int mark : {-yaw_full, 0, yaw_full}) {
        const Point from = dial_point(mark, radius - 10), to = dial_point(mark, radius - 3);
        bgi::line(from.x, from.y, to.x, to.y);
    }
    const Point end = dial_pointer_end(r.yaw);
    bgi::setcolor(pointer_colour);
    bgi::line(c.x, c.y, end.x, end.y);
    text_at(layout.yaw_text, "spinner " + std::to_string(r.yaw), label_colour);
}

constexpr const char* hat_letters[hat_direction_count] = {"N", "E", "S", "W"};
constexpr const char* button_names[striker_button_count] = {"Trigger", "Top", "Thumb", "Middle",
                                                            "Fifth"};

void draw_lamp(const Box& box, bool lit, int lit_colour, const std::string& label) {
    outlined_box(box, lit ? lit_colour : field_colour, outline_colour);
    if (!label.empty())
        centred_text(box, box.top + (box.height() - glyph_height) / 2, label,
                     lit ? bgi::BLACK : label_colour);
}

void draw_hat_and_buttons(const WatchView& view) {
    const auto buttons = static_cast<std::uint16_t>(view.reading.buttons);
    const bool striker = view.device_code == base::driver::code_striker;
    std::string hat;
    for (int i = 0; i < hat_direction_count; ++i) {
        const auto direction = static_cast<HatDirection>(i);
        // The hat bits count only for the Striker; for another device the four lamps stay dark and
        // the text reads "centred".
        const bool lit = striker && (buttons & hat_bit(direction)) != 0;
        draw_lamp(layout.hat_lamps[i], lit, lit_hat, hat_letters[i]);
        if (lit)
            hat += hat_letters[i];
    }
    text_at(layout.hat_text, "hat " + (hat.empty() ? std::string("centred") : hat), label_colour);
    for (int i = 0; i < striker_button_count; ++i) {
        const Box& lamp = layout.button_lamps[i];
        draw_lamp(lamp, (buttons & button_bit(static_cast<StrikerButton>(i))) != 0, lit_button, "");
        centred_text(lamp, layout.button_names_top, button_names[i], label_colour);
    }
    char word[24];
    std::snprintf(word, sizeof word, "buttons 0x%04X", static_cast<unsigned>(buttons));
    text_at(layout.buttons_text, word, label_colour);
}

void draw_reading(const WatchView& view) {
    fill_box(inside(layout.reading_panel), background_colour);
    heading_at(layout.reading_head, "the reading a game gets");
    // Without a reading the controls are drawn at rest.
    const base::driver::Reading r =
        view.driver == WatchView::Driver::read ? view.reading : base::driver::Reading{};
    draw_stick(r);
    draw_throttle(r);
    draw_dial(r);
    // draw_hat_and_buttons takes a whole view for its device code, so it gets a copy holding the
    // reading chosen above. The line at the bottom is still made from the view itself, which lets
    // it say why there is no reading.
    WatchView at_rest = view;
    at_rest.reading = r;
    draw_hat_and_buttons(at_rest);
    fill_box(inside(layout.reading_line), background_colour);
    text_at({layout.reading_line.left + 4,
             layout.reading_line.top + (layout.reading_line.height() - glyph_height) / 2},
            reading_text(view), text_colour,
            columns_to(layout.reading_line.left + 4, layout.reading_line));
}

// --- The controller's own inputs ---------------------------------------------

// Words of `text` on up to two lines of `columns`.
void two_lines(const std::string& text, Point first, Point second, std::size_t columns,
               int colour) {
    // Breaks at the last space that leaves at most `columns` characters before it: with 10 columns
    // "none is connected" becomes "none is" and "connected". Without such a space, or with only a
    // leading one, the next step cuts in mid-word.
    std::size_t cut = text.size() <= columns ? text.size() : text.rfind(' ', columns);
    if (cut == std::string::npos || cut == 0)
        cut = std::min(columns, text.size());
    text_at(first, text.substr(0, cut), colour, columns);
    // Skips the space at the break, so the second line starts with a word; what does not fit there
    // is cut by text_at.
    const std::size_t rest = text.find_first_not_of(' ', cut);
    if (rest != std::string::npos)
        text_at(second, text.substr(rest), colour, columns);
}

std::string count_text(const char* what, std::size_t count, int shown) {
    if (count <= static_cast<std::size_t>(shown))
        return what;
    // For 14 axes with room for 12: "axes (the first 12 of 14)".
    return std::string(what) + " (the first " + std::to_string(shown) + " of " +
           std::to_string(count) + ")";
}

void draw_axes(const RawState& raw) {
    heading_at(layout.raw_axes_head, count_text("axes", raw.axes.size(), shown_raw_axes).c_str());
    const int shown = std::min<int>(static_cast<int>(raw.axes.size()), shown_raw_axes);
    for (int i = 0; i < shown; ++i) {
        const Box bar = raw_axis_bar(i);
        const int value = raw.axes[static_cast<std::size_t>(i)];
        text_at({layout.axis_label_x, bar.top + 1}, std::to_string(i), label_colour);
        outlined_box(bar, field_colour, outline_colour);
        const int middle = centre_of(bar).x;
        // The bar's middle is column 479 and a side has 83 columns. A value of 16384 ends at 521
        // and fills 480 to 521; -16384 ends at 437 and fills 437 to 478. The min and max below
        // serve both directions and leave out the middle column, which belongs to the guide line.
        // Values from -197 to 197 end in the middle and fill nothing.
        const int end = raw_axis_fill_end(i, value);
        if (end != middle)
            fill_box(
                {std::min(middle + 1, end), bar.top + 1, std::max(middle - 1, end), bar.bottom - 1},
                axis_colour);
        bgi::setcolor(guide_colour);
        bgi::line(middle, bar.top + 1, middle, bar.bottom - 1);
        text_at({layout.axis_value_x, bar.top + 1}, std::to_string(value), label_colour);
    }
    if (raw.axes.empty())
        text_at({layout.axis_label_x, layout.first_axis_bar.top}, "none", label_colour);
}

void draw_buttons(const RawState& raw) {
    heading_at(layout.raw_buttons_head,
               count_text("buttons", raw.buttons.size(), shown_raw_buttons).c_str());
    const int shown = std::min<int>(static_cast<int>(raw.buttons.size()), shown_raw_buttons);
    for (int i = 0; i < shown; ++i)
        draw_lamp(raw_button_lamp(i), raw.buttons[static_cast<std::size_t>(i)] != 0, lit_raw_button,
                  std::to_string(i));
    if (raw.buttons.empty())
        text_at({layout.first_button_lamp.left, layout.first_button_lamp.top}, "none",
                label_colour);
}

void draw_hats(const RawState& raw) {
    heading_at(layout.raw_hats_head, count_text("hats", raw.hats.size(), shown_raw_hats).c_str());
    const int shown = std::min<int>(static_cast<int>(raw.hats.size()), shown_raw_hats);
    for (int h = 0; h < shown; ++h) {
        const std::uint8_t bits = raw.hats[static_cast<std::size_t>(h)];
        for (int d = 0; d < hat_direction_count; ++d) {
            const auto direction = static_cast<HatDirection>(d);
            draw_lamp(raw_hat_lamp(h, direction), (bits & sdl_hat_bit(direction)) != 0, lit_raw_hat,
                      "");
        }
        const Point c{layout.first_hat_centre.x + h * layout.hat_column_step,
                      layout.first_hat_centre.y};
        // The hat's number stands in the gap between its lamps, which begin 10 pixels from the
        // centre.
        text_at({c.x - glyph_width / 2, c.y - glyph_height / 2}, std::to_string(h), label_colour);
    }
    if (raw.hats.empty())
        text_at({layout.first_hat_centre.x - 30, layout.first_hat_centre.y}, "none", label_colour);
}

void draw_controller(const WatchView& view) {
    // The three states use the same places for different texts, so the old contents must go before
    // a new state is drawn.
    fill_box(inside(layout.raw_panel), background_colour);
    const std::size_t columns = columns_to(layout.raw_head.x, layout.raw_panel);
    switch (view.controller) {
        case WatchView::Controller::not_watched:
            text_at(layout.raw_head, "no controller watched", text_colour, columns);
            text_at(layout.raw_note, "(--source joystick names one)", label_colour, columns);
            return;
        case WatchView::Controller::absent:
            two_lines(view.absence, layout.raw_head, layout.raw_note, columns, text_colour);
            // Takes the place of the axes' heading, which is drawn only when connected; the
            // absence may need both lines above.
            if (view.waiting)
                text_at(layout.raw_axes_head, "waiting for it to be plugged in", label_colour,
                        columns);
            return;
        case WatchView::Controller::connected:
            break;
    }
    text_at(layout.raw_head, "\"" + view.name + "\"", text_colour, columns);
    text_at(layout.raw_note, layout_name(view.layout), label_colour, columns);
    draw_axes(view.raw);
    draw_buttons(view.raw);
    draw_hats(view.raw);
}

bool same_reading(const WatchView& a, const WatchView& b) {
    // The device code counts as well, since it decides whether the hat bits are shown.
    return a.driver == b.driver && a.reading == b.reading && a.device_code == b.device_code;
}

bool same_controller(const WatchView& a, const WatchView& b) {
    // Lists each field that draw_controller uses. A field added to the drawing has to be added
    // here too, or a change in it alone would not be redrawn.
    return a.controller == b.controller && a.absence == b.absence && a.waiting == b.waiting &&
           a.name == b.name && a.layout == b.layout && a.raw.axes == b.raw.axes &&
           a.raw.buttons == b.raw.buttons && a.raw.hats == b.raw.hats;
}

}  // namespace

WatchWindow::WatchWindow() {
    // Leaving the window, or a termination signal, is the player leaving:
    // every key test finds Esc from then on and the watch ends as with it.
    platform::input::leave_with_esc(platform::input::ScriptEnd::ends_program);
    // BGI needs a linked driver registered before initgraph can select it; the small font
    // registered with it is the one draw_title and heading_at use.
    bgi::registerbgidriver(bgi::LinkedDriver::egavga);
    bgi::registerbgifont(bgi::LinkedFont::small);
    int driver = bgi::DETECT, mode = 0;
    bgi::initgraph(&driver, &mode, "");
    // The background goes first, as it covers the whole screen, title and outlines included.
    fill_box({0, 0, bgi::screen_width - 1, bgi::screen_height - 1}, background_colour);
    draw_title();
    bgi::setcolor(outline_colour);
    for (const Box& panel : {layout.reading_panel, layout.raw_panel, layout.reading_line})
        bgi::rectangle(panel.left, panel.top, panel.right, panel.bottom);
}

WatchWindow::~WatchWindow() {
    bgi::closegraph();
}

void WatchWindow::show(const WatchView& view) {
    // The first call draws both halves whatever they hold: shown_ then has its default values, and
    // a view equal to them would otherwise leave the panels empty.
    if (!drawn_ || !same_reading(view, shown_))
        draw_reading(view);
    if (!drawn_ || !same_controller(view, shown_))
        draw_controller(view);
    // Stored only after both comparisons, which need the previous view.
    shown_ = view;
    drawn_ = true;
}

bool WatchWindow::esc_pressed() {
    // kbhit is asked before each getch, which would otherwise wait for a key and hold up the
    // watch. Other keys are taken and dropped; the loop stops at the first Esc and leaves later
    // keys waiting.
    while (platform::input::kbhit())
        if (platform::input::getch() == esc_code)
            return true;
    return false;
}

}  // namespace platform::joystick
