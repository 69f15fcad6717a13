// PNG screenshots through libpng's simplified interface.
#include <png.h>

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "platform/graphics/display.h"

namespace bgi {
namespace {

png_image image_header(png_uint_32 format) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = screen_width;
    image.height = screen_height;
    image.format = format;
    return image;
}

// Writes through png_image_write_to_stdio and checks the flush and close
// itself, so that a write that fails only there (a full disk) is a failure
// too. A failed write removes only a file it created: never one that was
// there before, nor a device.
bool write_png_file(png_image& image, const char* path, const void* pixels, const void* colormap) {
    std::error_code ignored;
    const bool existed = std::filesystem::exists(std::filesystem::symlink_status(path, ignored));
    std::FILE* file = std::fopen(path, "wb");
    if (file == nullptr)
        return false;
    bool ok = png_image_write_to_stdio(&image, file, 0, pixels, 0, colormap) != 0;
    ok = std::fflush(file) == 0 && std::ferror(file) == 0 && ok;
    ok = std::fclose(file) == 0 && ok;
    if (!ok && !existed)
        std::filesystem::remove(path, ignored);
    return ok;
}

}  // namespace

// An indexed PNG whose palette is the one shown.
bool write_screenshot(const char* path) {
    png_image image = image_header(PNG_FORMAT_RGB_COLORMAP);
    image.colormap_entries = 16;
    png_byte colormap[16 * 3];
    for (int i = 0; i < 16; ++i) {
        const std::uint32_t rgb = detail::shown_rgb(i);
        colormap[3 * i] = static_cast<png_byte>(rgb >> 16);
        colormap[3 * i + 1] = static_cast<png_byte>(rgb >> 8);
        colormap[3 * i + 2] = static_cast<png_byte>(rgb);
    }
    const auto& pixels = detail::framebuffer().pixels;
    const bool ok = write_png_file(image, path, &pixels[0][0], colormap);
    png_image_free(&image);
    return ok;
}

namespace detail {
bool write_rgb_png(const char* path, const std::vector<std::uint32_t>& rgb) {
    if (rgb.size() != std::size_t{screen_width} * screen_height)
        return false;
    std::vector<png_byte> bytes(rgb.size() * 3);
    for (std::size_t i = 0; i < rgb.size(); ++i) {
        bytes[3 * i] = static_cast<png_byte>(rgb[i] >> 16);
        bytes[3 * i + 1] = static_cast<png_byte>(rgb[i] >> 8);
        bytes[3 * i + 2] = static_cast<png_byte>(rgb[i]);
    }
    png_image image = image_header(PNG_FORMAT_RGB);
    const bool ok = write_png_file(image, path, bytes.data(), nullptr);
    png_image_free(&image);
    return ok;
}
}  // namespace detail

}  // namespace bgi
