// A horizontal slider drawn in its item, with its value in a box to the
// right. Values run from 1 to the slider's maximum.
#pragma once

#include <cstdint>

#include "screen/cursor.h"
#include "screen/screen_records.h"

namespace screen {

// The value box right of `bar`: cleared to BLUE, the value as "%3d" in WHITE
// when highlighted, else LIGHTGRAY.
void draw_value_box(SoftwareCursor& cursor, const ScreenItem& bar, std::int16_t value,
                    bool highlight);

// The value box, then the bar: RED up to value / maximum of its width, BLACK
// after that.
void draw_slider(SoftwareCursor& cursor, const ScreenItem& bar, std::int16_t value,
                 std::int16_t maximum, bool highlight);

// value + delta kept in 1 ... maximum, drawn highlighted and stored.
void step_slider(SoftwareCursor& cursor, const ScreenItem& bar, std::int16_t& value,
                 std::int16_t maximum, std::int16_t delta);

// The value at the mouse's x along the bar, kept in 1 ... maximum, drawn
// highlighted and stored.
void slider_from_mouse(SoftwareCursor& cursor, const ScreenItem& bar, std::int16_t& value,
                       std::int16_t maximum, std::int16_t mouse_x);

}  // namespace screen
