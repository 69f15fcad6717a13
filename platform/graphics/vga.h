// Inside the graphics layer on DOS: the screen in VGA mode 12h, which the
// display (display_dos32.cpp) keeps in step with the framebuffer.
#pragma once

#include <cstdint>

namespace bgi::detail::vga {

// Whether the display is open, in mode 12h.
bool is_open();
// Copies what changed in the framebuffer to the planes, and a changed
// background colour into the palette.
void present();
// Row y of the screen as the planes hold it, 640 colour indexes: what is
// shown. Reads the framebuffer while the display is not open.
void read_shown_row(int y, std::uint8_t* indexes);

}  // namespace bgi::detail::vga
