// Glyph tables generated at build time, indexed by the character's code page
// 850 byte: the small stroked font from the simplex Roman stroke font
// (tools/hershey_table) and the 8x8 font from the code page 850 console font
// (tools/psf_table).
#pragma once

#include <cstdint>

namespace bgi::fonts {

constexpr int glyph_count = 256;
// Control characters below this draw nothing in either font.
constexpr int first_printable = 32;

// Stroke coordinates are in 1/16 of a native small-font unit: x from the
// glyph's left edge, y upwards from the baseline. A point with pen_up starts
// a new stroke. A character the small font lacks has no points and the
// advance of a space.
constexpr int stroke_subunits = 16;
struct StrokePoint {
    std::int16_t x = 0;
    std::int16_t y = 0;
    bool pen_up = false;
};
struct StrokeGlyph {
    std::int16_t advance_units = 0;  // native units
    std::uint16_t first_point = 0;
    std::uint16_t point_count = 0;
};
extern const StrokeGlyph small_glyphs[glyph_count];
extern const StrokePoint small_points[];

// 8x8 bitmaps, one byte per row from the top, bit 7 the leftmost pixel.
extern const std::uint8_t bitmap_8x8[glyph_count][8];

}  // namespace bgi::fonts
