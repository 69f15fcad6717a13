// PNG screenshots through libpng's simplified interface.
#include <png.h>

#include <cstring>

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
    const bool ok = png_image_write_to_file(&image, path, 0, &pixels[0][0], 0, colormap) != 0;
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
    const bool ok = png_image_write_to_file(&image, path, 0, bytes.data(), 0, nullptr) != 0;
    png_image_free(&image);
    return ok;
}
}  // namespace detail

}  // namespace bgi
