// Small drawings the task screens share: a text box lit or at rest, a solid
// area, a vertical line. Each hides the cursor while it draws.
#pragma once

#include <cstdint>
#include <span>

#include "catalogue/layout.h"
#include "panel/panel_draw.h"

namespace panel {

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
