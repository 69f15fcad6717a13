#include "panel/task_drawing.h"

#include "platform/graphics/bgi.h"
#include "screen/fill_box.h"
#include "screen/hit_test.h"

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

std::int16_t item_at(const PanelContext& context, std::int16_t x, std::int16_t y) {
    const PanelScreen* s = context.focus.screen;
    if (s == nullptr)
        return -1;
    return screen::hit_test(std::span<const PanelItem>(s->items, s->item_count), x, y);
}

int poll_code(screen::KeySource& keys) {
    return keys.key_waiting() ? keys.read_code() : no_code;
}

}  // namespace panel
