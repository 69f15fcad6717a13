// Filled boxes.
#include "screen/fill_box.h"

#include "platform/graphics/bgi.h"

namespace screen {

void fill_rectangle(int x1, int y1, int x2, int y2, int fill, int outline) {
    // The fifth point repeats the first to close the rectangle.
    const int polygon[] = {x1, y1, x1, y2, x2, y2, x2, y1, x1, y1};
    bgi::setfillstyle(bgi::SOLID_FILL, fill);
    bgi::setcolor(outline);
    bgi::fillpoly(5, polygon);
}

void fill_box(SoftwareCursor& cursor, const ScreenItem& box, std::int16_t inset, int outline,
              int fill) {
    CursorHidden hidden(cursor);
    // Both corners move inwards: a box from x 10 to 50 with inset 2 is filled from 12 to 48, and
    // its rule runs from 13 to 47.
    const int left = box.x1 + inset, top = box.y1 + inset;
    const int right = box.x2 - inset, bottom = box.y2 - inset;
    fill_rectangle(left, top, right, bottom, fill, outline);
    // Drawn in the outline colour that fill_rectangle leaves current.
    bgi::line(left + 1, bottom - 1, right - 1, bottom - 1);
}

}  // namespace screen
