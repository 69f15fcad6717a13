// A PNG writer of its own for 16-colour screens, for a platform without
// libpng: a 4-bit indexed image whose pixel data goes into stored
// (uncompressed) deflate blocks, row by row, so that no more than a row is
// held at a time.
#pragma once

#include <cstddef>
#include <cstdint>

namespace bgi::detail {

// The CRC-32 of PNG's chunks (polynomial 0xEDB88320), continued from `crc`
// (0 to start).
std::uint32_t crc32(std::uint32_t crc, const std::uint8_t* bytes, std::size_t count);
// zlib's Adler-32, continued from `adler` (1 to start).
std::uint32_t adler32(std::uint32_t adler, const std::uint8_t* bytes, std::size_t count);

class PngByteSink {
  public:
    virtual ~PngByteSink() = default;
    // False when the bytes could not be written; the writer stops there.
    virtual bool write(const std::uint8_t* bytes, std::size_t count) = 0;
};

class PngRowSource {
  public:
    virtual ~PngRowSource() = default;
    // Fills `indexes` with row y's colour indexes 0 ... 15, `width` of them.
    virtual void row(int y, std::uint8_t* indexes) = 0;
};

struct PngIndexedImage {
    int width = 0;                               // 1 ... max_png_width
    int height = 0;                              // from 1
    const std::uint32_t* palette_rgb = nullptr;  // 16 colours as 0xRRGGBB
};
constexpr int max_png_width = 1024;

bool write_indexed_png(const PngIndexedImage& image, PngRowSource& rows, PngByteSink& sink);

}  // namespace bgi::detail
