// Checks on the framebuffer of the in-process graphics screen, over
// rectangles with inclusive corners.
#pragma once

#include "platform/graphics/bgi.h"

namespace screen_test {

// Every pixel of the rectangle has `colour`.
inline bool all_of(int x1, int y1, int x2, int y2, int colour) {
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x)
            if (bgi::pixel_at(x, y) != colour)
                return false;
    return true;
}

// The outline of the rectangle has `colour`.
inline bool outlined(int x1, int y1, int x2, int y2, int colour) {
    return all_of(x1, y1, x2, y1, colour) && all_of(x1, y2, x2, y2, colour) &&
           all_of(x1, y1, x1, y2, colour) && all_of(x2, y1, x2, y2, colour);
}

// How many pixels of the rectangle have `colour`.
inline int count(int x1, int y1, int x2, int y2, int colour) {
    int n = 0;
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x) n += bgi::pixel_at(x, y) == colour;
    return n;
}

}  // namespace screen_test
