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

}  // namespace panel
