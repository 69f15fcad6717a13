// Arrow buttons.
#include <array>

#include "platform/graphics/bgi.h"
#include "screen/fill_box.h"

namespace screen {
namespace {

using Triangle = std::array<int, 6>;

// Gives the corners as three x, y pairs, held `a` pixels inside the box; the tip lies at the
// middle of the side it points to. For a box (0, 0)-(20, 20) with a = 4, up yields (4, 16), (10,
// 4), (16, 16).
Triangle arrow_points(const ScreenItem& box, ArrowDirection direction, int a) {
    const int x1 = box.x1, y1 = box.y1, x2 = box.x2, y2 = box.y2;
    const int hx = (x2 - x1) / 2, hy = (y2 - y1) / 2;
    switch (direction) {
        case ArrowDirection::up:
            return {x1 + a, y2 - a, x1 + hx, y1 + a, x2 - a, y2 - a};
        case ArrowDirection::down:
            return {x1 + a, y1 + a, x1 + hx, y2 - a, x2 - a, y1 + a};
        case ArrowDirection::left:
            return {x1 + a, y1 + hy, x2 - a, y1 + a, x2 - a, y2 - a};
        case ArrowDirection::right:
            break;
    }
    // The right arrow is built after the switch, so a value that matches no enumerator also ends
    // up here.
    return {x1 + a, y2 - a, x1 + a, y1 + a, x2 - a, y1 + hy};
}

}  // namespace

void draw_arrow(SoftwareCursor& cursor, const ScreenItem& box, ArrowDirection direction, int fill,
                int outline, std::int16_t inset) {
    CursorHidden hidden(cursor);
    const Triangle t = arrow_points(box, direction, inset);
    // The first corner is repeated, so the four points passed to fillpoly close the outline.
    const int closed[] = {t[0], t[1], t[2], t[3], t[4], t[5], t[0], t[1]};
    bgi::setfillstyle(bgi::SOLID_FILL, fill);
    bgi::setcolor(outline);
    bgi::fillpoly(4, closed);
}

}  // namespace screen
