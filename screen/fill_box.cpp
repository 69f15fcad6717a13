// Filled boxes.
#include "screen/fill_box.h"

#include "platform/graphics/bgi.h"

namespace screen {

void fill_box(SoftwareCursor& cursor, const ScreenItem& box, std::int16_t inset, int outline,
              int fill) {
    CursorHidden hidden(cursor);
    const int left = box.x1 + inset, top = box.y1 + inset;
    const int right = box.x2 - inset, bottom = box.y2 - inset;
    const int polygon[] = {left, top, left, bottom, right, bottom, right, top, left, top};
    bgi::setfillstyle(bgi::SOLID_FILL, fill);
    bgi::setcolor(outline);
    bgi::fillpoly(5, polygon);
    bgi::line(left + 1, bottom - 1, right - 1, bottom - 1);
}

}  // namespace screen
