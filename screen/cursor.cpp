// The software cursor's save-under square.
#include "screen/cursor.h"

#include <algorithm>

#include "platform/graphics/bgi.h"

namespace screen {
namespace {

// On the screen whatever the driver reports; never -1, which marks hidden.
std::int16_t clamp(std::int16_t value, std::int16_t limit) {
    return std::clamp<std::int16_t>(value, 0, limit);
}

}  // namespace

// Clamping keeps drawn_x_ within 0 to 632, so a shown cursor can never hold the value that marks
// it hidden.
void SoftwareCursor::show_at(std::int16_t x, std::int16_t y) {
    x = clamp(x, max_x);
    y = clamp(y, max_y);
    // The background must be saved before the inverted copy is drawn over it, or hide() would put
    // back the inverted square.
    bgi::getimage(x, y, x + size - 1, y + size - 1, saved_.data());
    bgi::putimage(x, y, saved_.data(), bgi::NOT_PUT);
    drawn_x_ = x;
    drawn_y_ = y;
}

void SoftwareCursor::hide() {
    if (drawn_x_ == hidden)
        return;
    bgi::putimage(drawn_x_, drawn_y_, saved_.data(), bgi::COPY_PUT);
    drawn_x_ = hidden;
}

void SoftwareCursor::show() {
    if (drawn_x_ == hidden)
        show_at(mouse_.x, mouse_.y);
}

void SoftwareCursor::move(std::int16_t x, std::int16_t y) {
    x = clamp(x, max_x);
    y = clamp(y, max_y);
    // Compared after clamping, so a mouse at x 639 leaves a cursor at 632 alone. A hidden cursor
    // never matches and is therefore shown.
    if (x == drawn_x_ && y == drawn_y_)
        return;
    hide();
    show_at(x, y);
}

}  // namespace screen
