/*
 * Selects one of two scales of the small horizontal font; the choice is shared drawing state and
 * holds for later text.
 */
#include "panel/panel_text.h"

#include "catalogue/catalogue.h"
#include "platform/graphics/bgi.h"

namespace panel {

void set_normal_text_size() {
    bgi::settextstyle(bgi::SMALL_FONT, bgi::HORIZ_DIR, 1);
    bgi::setusercharsize(5, 3, 5, 3);
}

void set_paragraph_text_size() {
    bgi::settextstyle(bgi::SMALL_FONT, bgi::HORIZ_DIR, 1);
    bgi::setusercharsize(14, 10, 14, 10);
}

// Leaves the normal size set, whatever it was before.
int normal_caption_width(std::uint16_t caption) {
    set_normal_text_size();
    return bgi::textwidth(catalogue::message_text(caption));
}

}  // namespace panel
