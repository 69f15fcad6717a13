// Reads a PNG screenshot back for the graphics tests.
#pragma once

#include <png.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

// The default EGA/VGA palette as the screenshots hold it, by colour index.
inline constexpr std::uint32_t palette_rgb[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

// The palette colours the tests name.
namespace rgb {
constexpr std::uint32_t black = palette_rgb[0];
constexpr std::uint32_t blue = palette_rgb[1];
constexpr std::uint32_t green = palette_rgb[2];
constexpr std::uint32_t red = palette_rgb[4];
constexpr std::uint32_t magenta = palette_rgb[5];
constexpr std::uint32_t lightgray = palette_rgb[7];
constexpr std::uint32_t white = palette_rgb[15];
}  // namespace rgb

// Reads a PNG back as 0xRRGGBB pixels.
inline std::vector<std::uint32_t> read_png(const std::string& path, int& width, int& height) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, path.c_str()) == 0)
        return {};
    image.format = PNG_FORMAT_RGB;
    std::vector<png_byte> bytes(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr) == 0)
        return {};
    width = static_cast<int>(image.width), height = static_cast<int>(image.height);
    std::vector<std::uint32_t> pixels(bytes.size() / 3);
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = std::uint32_t{bytes[3 * i]} << 16 | std::uint32_t{bytes[3 * i + 1]} << 8 |
                    bytes[3 * i + 2];
    return pixels;
}

inline std::vector<std::uint32_t> read_png(const std::string& path) {
    int width = 0;
    int height = 0;
    return read_png(path, width, height);
}
