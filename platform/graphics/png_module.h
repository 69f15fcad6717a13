// Inside the graphics layer: the PNG module (png_module.cpp, built into
// libvsuite-png.so), loaded by the screenshots when one is first written so
// that a run without screenshots does not load libpng.
#pragma once

#include <cstdint>
#include <cstdio>

namespace bgi::detail {

// A picture to be written: `pixels` holds one colour index a pixel into
// `colormap` (3 bytes an entry, red first) when `colormap_entries` is above
// 0, else 3 bytes a pixel, red first; rows top to bottom, no padding.
struct PngPicture {
    int width = 0, height = 0;
    const std::uint8_t* pixels = nullptr;
    const std::uint8_t* colormap = nullptr;
    int colormap_entries = 0;
};

// The module's one exported function: writes `picture` to `file` as PNG;
// false when libpng fails. The caller flushes and closes the file.
extern "C" bool vsuite_write_png(std::FILE* file, const PngPicture& picture);

}  // namespace bgi::detail
