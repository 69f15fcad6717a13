// Inside the graphics layer: where the 640x480 screen stands in a window of
// any size, and which screen pixel a window pixel shows. No host headers,
// so that the rules can be tested alone.
#pragma once

#include <algorithm>

#include "platform/graphics/bgi.h"

namespace bgi::detail {

// A rectangle of window pixels: top left corner and size.
struct ShownArea {
    int x = 0, y = 0, width = 0, height = 0;
    friend bool operator==(const ShownArea&, const ShownArea&) = default;
};

struct ScreenPoint {
    int x = 0, y = 0;
    friend bool operator==(const ScreenPoint&, const ScreenPoint&) = default;
};

// The screen in a window of `width` by `height` pixels, centred, its 4:3
// kept: the largest whole multiple of 640x480 that fits, so that every
// screen pixel gets the same square of window pixels; in a window smaller
// than 640x480, the largest 4:3 area that fits. The rest of the window is
// black bars.
constexpr ShownArea shown_area(int width, int height) {
    width = std::max(width, 0), height = std::max(height, 0);
    const int scale = std::min(width / screen_width, height / screen_height);
    int shown_width = scale * screen_width, shown_height = scale * screen_height;
    if (scale == 0) {
        const bool narrow = long{width} * screen_height <= long{height} * screen_width;
        shown_width =
            narrow ? width : static_cast<int>(long{height} * screen_width / screen_height);
        shown_height =
            narrow ? static_cast<int>(long{width} * screen_height / screen_width) : height;
    }
    return {(width - shown_width) / 2, (height - shown_height) / 2, shown_width, shown_height};
}

// The screen pixel that window pixel (x, y) shows; a pixel in the bars
// gives the nearest screen edge.
constexpr ScreenPoint screen_point(const ShownArea& area, int x, int y) {
    if (area.width <= 0 || area.height <= 0)
        return {};
    const long sx = (long{x} - area.x) * screen_width / area.width;
    const long sy = (long{y} - area.y) * screen_height / area.height;
    return {static_cast<int>(std::clamp(sx, 0L, long{screen_width - 1})),
            static_cast<int>(std::clamp(sy, 0L, long{screen_height - 1}))};
}

// The window pixel in the middle of what screen pixel (x, y) covers.
constexpr ScreenPoint window_point(const ShownArea& area, int x, int y) {
    return {area.x + static_cast<int>((2L * x + 1) * area.width / (2 * screen_width)),
            area.y + static_cast<int>((2L * y + 1) * area.height / (2 * screen_height))};
}

}  // namespace bgi::detail
