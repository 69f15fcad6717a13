// The pixels of the framebuffer changed since a display last showed them:
// one span of columns for each row and the rows that hold one, so that a
// display that copies the frame (the VGA planes) copies no more than changed.
#pragma once

#include <cstdint>

#include "platform/graphics/bgi.h"

namespace bgi::detail {

struct ChangedArea {
    // Row y changed between columns first_x[y] and last_x[y] (inclusive);
    // first_x[y] > last_x[y] when nothing of it did. Rows top ... bottom
    // hold every span; top > bottom when none does.
    std::int16_t first_x[screen_height];
    std::int16_t last_x[screen_height];
    std::int16_t top = 0;
    std::int16_t bottom = 0;

    ChangedArea() { mark_all(); }

    bool empty() const { return top > bottom; }
    // A pixel inside the screen.
    void mark(int x, int y) {
        if (x < first_x[y])
            first_x[y] = static_cast<std::int16_t>(x);
        if (x > last_x[y])
            last_x[y] = static_cast<std::int16_t>(x);
        if (y < top)
            top = static_cast<std::int16_t>(y);
        if (y > bottom)
            bottom = static_cast<std::int16_t>(y);
    }
    void mark_all() {
        for (int y = 0; y < screen_height; ++y) {
            first_x[y] = 0;
            last_x[y] = screen_width - 1;
        }
        top = 0;
        bottom = screen_height - 1;
    }
    void clear() {
        for (int y = 0; y < screen_height; ++y) {
            first_x[y] = screen_width;
            last_x[y] = -1;
        }
        top = screen_height;
        bottom = -1;
    }
};

}  // namespace bgi::detail
