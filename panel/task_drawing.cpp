/*
 * Wraps single catalogue and BGI drawing calls in a CursorHidden guard that lasts for the whole
 * function. Callers may hold a guard of their own around several of these calls, as
 * draw_spinner_gauge does.
 */
#include "panel/task_drawing.h"

#include "platform/graphics/bgi.h"
#include "screen/fill_box.h"

namespace panel {

void draw_text_box(PanelContext& context, const catalogue::TextBox& box, bool lit) {
    screen::CursorHidden hidden(context.cursor);
    catalogue::layout_text_box(box, lit ? 1 : 0);
}

void fill_area(screen::SoftwareCursor& cursor, int x1, int y1, int x2, int y2, int colour) {
    screen::CursorHidden hidden(cursor);
    screen::fill_rectangle(x1, y1, x2, y2, colour, colour);
}

void vertical_line(screen::SoftwareCursor& cursor, int x, int y1, int y2, int colour) {
    screen::CursorHidden hidden(cursor);
    bgi::setcolor(colour);
    bgi::line(x, y1, x, y2);
}

}  // namespace panel
