// Glyph tables generated at build time from the simplex Roman stroke font
// (tools/hershey_table), for the printable characters 32 ... 126.
#pragma once

#include <cstdint>

namespace bgi::fonts {

constexpr int first_char = 32;
constexpr int glyph_count = 95;

// Stroke coordinates are in 1/16 of a native small-font unit: x from the
// glyph's left edge, y upwards from the baseline. A point with pen_up starts
// a new stroke.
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
