// Sliders and their value boxes.
#include "screen/slider.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/graphics/bgi.h"
#include "screen/fill_box.h"

namespace screen {
namespace {

std::int16_t to16(int value) {
    return static_cast<std::int16_t>(std::clamp(value, -32768, 32767));
}

ScreenItem box(int x1, int y1, int x2, int y2) {
    return {to16(x1), to16(y1), to16(x2), to16(y2)};
}

// The bar's usable width in pixels.
int bar_width(const ScreenItem& bar) {
    return bar.x2 - bar.x1 - 1;
}

// a * b / c in floating point, truncated and kept in 16 bits; 0 for a
// bar or maximum without extent, which would otherwise divide by zero.
int scaled(double a, double b, double c) {
    if (c <= 0)
        return 0;
    return static_cast<int>(std::clamp(std::trunc(a * b / c), -32768.0, 32767.0));
}

}  // namespace

void draw_value_box(SoftwareCursor& cursor, const ScreenItem& bar, std::int16_t value,
                    bool highlight) {
    CursorHidden hidden(cursor);
    const ScreenItem value_box = box(bar.x2 + 33, bar.y1, bar.x2 + 73, bar.y2);
    fill_box(cursor, value_box, 0, bgi::BLUE, bgi::BLUE);
    char text[8];
    std::snprintf(text, sizeof text, "%3d", value);
    bgi::setcolor(highlight ? bgi::WHITE : bgi::LIGHTGRAY);
    bgi::outtextxy(bar.x2 + 35, bar.y1, text);
}

void draw_slider(SoftwareCursor& cursor, const ScreenItem& bar, std::int16_t value,
                 std::int16_t maximum, bool highlight) {
    CursorHidden hidden(cursor);
    draw_value_box(cursor, bar, value, highlight);
    // A value outside 1 ... maximum still keeps the bar inside its item.
    const int n =
        std::clamp(scaled(value, bar_width(bar), maximum), 0, std::max(bar_width(bar), 0));
    if (n > 0) {
        const ScreenItem filled = box(bar.x1 + 1, bar.y1 + 5, bar.x1 + n, bar.y2 - 5);
        fill_box(cursor, filled, 0, bgi::RED, bgi::RED);
    }
    if (bar.x1 + n + 1 < bar.x2 - 1) {
        const ScreenItem empty = box(bar.x1 + n + 1, bar.y1 + 5, bar.x2 - 1, bar.y2 - 4);
        fill_box(cursor, empty, 0, bgi::BLACK, bgi::BLACK);
    }
}

void step_slider(SoftwareCursor& cursor, const ScreenItem& bar, std::int16_t& value,
                 std::int16_t maximum, std::int16_t delta) {
    int v = value + delta;
    if (v < 1)
        v = 1;
    if (v > maximum)
        v = maximum;
    draw_slider(cursor, bar, to16(v), maximum, true);
    value = to16(v);
}

void slider_from_mouse(SoftwareCursor& cursor, const ScreenItem& bar, std::int16_t& value,
                       std::int16_t maximum, std::int16_t mouse_x) {
    const int t = scaled(mouse_x - bar.x1, maximum, bar_width(bar));
    step_slider(cursor, bar, value, maximum, to16(t - value));
}

}  // namespace screen
