/*
 * Redraws a gauge's marker from a yaw reading and remembers in the caller's SpinnerGauge what is
 * on the screen. The remembered value lets an unchanged reading return at once, and the remembered
 * position tells the next call what to erase or whether to bring the gauge back from its lit
 * state.
 */
#include "panel/spinner_gauge.h"

#include "panel/readouts.h"
#include "panel/task_drawing.h"
#include "platform/graphics/bgi.h"

namespace panel {
namespace {

// Blackens the columns draw_marker used, under the same edge conditions; the two must change
// together. The GREEN lines are shorter than the RED one, so its height covers them too.
void erase_marker(PanelContext& context, const PanelItem& gauge, int m) {
    const int top = gauge.y1 + 3, bottom = gauge.y2 - 3;
    vertical_line(context.cursor, m, top, bottom, bgi::BLACK);
    if (gauge.x1 + 3 < m)
        vertical_line(context.cursor, m - 2, top, bottom, bgi::BLACK);
    if (m < gauge.x2 - 3)
        vertical_line(context.cursor, m + 2, top, bottom, bgi::BLACK);
}

void draw_marker(PanelContext& context, const PanelItem& gauge, int x) {
    vertical_line(context.cursor, x, gauge.y1 + 3, gauge.y2 - 3, bgi::RED);
    const int top = gauge.y1 + 5, bottom = gauge.y2 - 5;
    // Keeps the side line off the outline: on a gauge starting at 90, a marker at 93 gets no left
    // line.
    if (gauge.x1 + 3 < x)
        vertical_line(context.cursor, x - 2, top, bottom, bgi::GREEN);
    if (x < gauge.x2 - 3)
        vertical_line(context.cursor, x + 2, top, bottom, bgi::GREEN);
}

void light_gauge(PanelContext& context, const PanelItem& gauge, const catalogue::TextBox& label,
                 bool lit) {
    fill_item(context.cursor, gauge, 0, bgi::BLACK, lit ? bgi::WHITE : bgi::LIGHTGRAY);
    draw_text_box(context, label, lit);
}

}  // namespace

void draw_spinner_gauge(PanelContext& context, const PanelItem& gauge, std::int16_t yaw,
                        SpinnerGauge& shown, const catalogue::TextBox* end_label) {
    // Widened before negating, so that -32768 gives 32768.
    const int value = -int{yaw};
    if (shown.value == value)
        return;
    shown.value = value;
    const std::int16_t x = spinner_marker_x(gauge, yaw);
    screen::CursorHidden hidden(context.cursor);
    // The calibrate screen shows a marker at either end as a lit gauge
    // without a marker. Coming back from an end, the gauge is put back at
    // rest before the marker is drawn, so that the marker shows.
    const bool ends_shown = end_label != nullptr;
    const bool at_end = spinner_marker_at_end(gauge, x);
    const bool was_at_end = shown.marker_x && spinner_marker_at_end(gauge, *shown.marker_x);
    if (ends_shown && !at_end && was_at_end)
        light_gauge(context, gauge, *end_label, false);
    else if (shown.marker_x)
        erase_marker(context, gauge, *shown.marker_x);
    draw_marker(context, gauge, x);
    if (ends_shown && at_end)
        light_gauge(context, gauge, *end_label, true);
    // Kept even when the lit gauge has painted over the marker, since was_at_end is worked out
    // from it next time.
    shown.marker_x = x;
}

}  // namespace panel
