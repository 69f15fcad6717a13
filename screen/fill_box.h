// A filled box, and the arrow buttons drawn in boxes.
#pragma once

#include <cstdint>

#include "screen/cursor.h"
#include "screen/screen_records.h"

namespace screen {

// The rectangle (x1, y1)-(x2, y2) as a closed polygon filled solid with
// `fill` and outlined in `outline`, which stays the current colour. The
// caller hides the cursor.
void fill_rectangle(int x1, int y1, int x2, int y2, int fill, int outline);

// The rectangle inset by `inset` filled solid with `fill` and outlined in
// `outline`, then a rule in `outline` one pixel above its lower edge.
void fill_box(SoftwareCursor& cursor, const ScreenItem& box, std::int16_t inset, int outline,
              int fill);

enum class ArrowDirection : std::int16_t { up = 0, down = 1, left = 2, right = 3 };

// The triangle points stand `inset` pixels inside the box: 4 in the menu, 6
// in the panel.
constexpr std::int16_t menu_arrow_inset = 4;

// A triangle pointing `direction`, filled with `fill` and outlined in
// `outline` (RED at rest and WHITE pressed, outlined BLACK).
void draw_arrow(SoftwareCursor& cursor, const ScreenItem& box, ArrowDirection direction, int fill,
                int outline, std::int16_t inset = menu_arrow_inset);

}  // namespace screen
