// Reads a PNG screenshot back for the graphics tests.
#pragma once

#include <png.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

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
    std::vector<std::uint32_t> rgb(bytes.size() / 3);
    for (std::size_t i = 0; i < rgb.size(); ++i)
        rgb[i] = std::uint32_t{bytes[3 * i]} << 16 | std::uint32_t{bytes[3 * i + 1]} << 8 |
                 bytes[3 * i + 2];
    return rgb;
}

inline std::vector<std::uint32_t> read_png(const std::string& path) {
    int width = 0;
    int height = 0;
    return read_png(path, width, height);
}
