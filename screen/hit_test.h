// Which item lies under the cursor square.
#pragma once

#include <cstdint>
#include <span>

#include "screen/screen_records.h"

namespace screen {

// True when the rectangle overlaps the 8x8 cursor square at (x, y).
constexpr bool overlaps_cursor(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2,
                               std::int16_t x, std::int16_t y) {
    return y1 <= y + 7 && y2 >= y && x1 <= x + 7 && x2 >= x;
}

// The index of the first item (any record with x1, y1, x2, y2) overlapping
// the cursor square at (x, y), so that earlier items win; -1 for none.
template <typename Item>
std::int16_t hit_test(std::span<const Item> items, std::int16_t x, std::int16_t y) {
    for (std::size_t i = 0; i < items.size(); ++i) {
        const Item& item = items[i];
        if (overlaps_cursor(item.x1, item.y1, item.x2, item.y2, x, y))
            return static_cast<std::int16_t>(i);
    }
    return -1;
}

// Over the screen's items 0 ... hit count - 1.
inline std::int16_t hit_test(const Screen& screen, std::int16_t x, std::int16_t y) {
    return hit_test(std::span<const ScreenItem>(screen.items, screen.hit_count), x, y);
}

}  // namespace screen
