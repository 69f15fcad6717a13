// The control panel's two text sizes of the small stroked font.
#pragma once

#include <cstdint>

namespace panel {

// Captions, labels and titles: user size 5/3.
void set_normal_text_size();
// Paragraph-style text boxes: user size 14/10, slightly smaller.
void set_paragraph_text_size();
// The width in pixels of catalogue message `caption` at the normal size.
int normal_caption_width(std::uint16_t caption);

}  // namespace panel
