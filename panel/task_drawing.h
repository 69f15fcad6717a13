// Small drawings the task screens share: a text box lit or at rest, a solid
// area, a vertical line, the event bits they act on. Each hides the cursor
// while it draws.
#pragma once

#include <cstdint>
#include <span>

#include "catalogue/layout.h"
#include "panel/panel_draw.h"

namespace panel {

constexpr std::uint16_t event_left_released = 0x04;
constexpr std::uint16_t event_right_released = 0x10;

// Key codes as the task screens compare them, one code at a time: the
// second code of an extended key equals a letter's (K Left, M Right, P Down,
// H Up, 15 Shift+Tab).
namespace code {
constexpr int tab = 9;
constexpr int enter = 13;
constexpr int esc = 27;
constexpr int space = 32;
constexpr int shift_tab = 15;
constexpr int up = 72;
constexpr int left = 75;
constexpr int right = 77;
constexpr int down = 80;
}  // namespace code

void draw_text_box(PanelContext& context, const catalogue::TextBox& box, bool lit);

// The rectangle (x1, y1)-(x2, y2) filled and outlined in `colour`.
void fill_area(screen::SoftwareCursor& cursor, int x1, int y1, int x2, int y2, int colour);

void vertical_line(screen::SoftwareCursor& cursor, int x, int y1, int y2, int colour);

// The item of the current screen under the cursor square at (x, y); -1: none.
std::int16_t item_at(const PanelContext& context, std::int16_t x, std::int16_t y);

// The next code when a key is waiting, without waiting otherwise.
int poll_code(screen::KeySource& keys);
constexpr int no_code = -1;

}  // namespace panel
