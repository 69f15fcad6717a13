// PNG screenshots through libpng's simplified interface.
#include <fcntl.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "platform/graphics/display.h"
#include "platform/graphics/warning.h"

namespace bgi {
namespace {

png_image image_header(png_uint_32 format, int width = screen_width, int height = screen_height) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = format;
    return image;
}

enum class ShotResult { written, not_regular, failed };

// Opens `path` to be written when it is a regular file, or creates it. The
// open does not wait, so a FIFO is refused at once instead of holding the
// program until something reads it; a device or a directory is refused too.
std::FILE* open_regular_for_writing(const char* path, ShotResult& refusal) {
    struct stat info {};
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0) {
        const bool exists = ::stat(path, &info) == 0;
        refusal = exists && !S_ISREG(info.st_mode) ? ShotResult::not_regular : ShotResult::failed;
        return nullptr;
    }
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        refusal = ShotResult::not_regular;
        ::close(fd);
        return nullptr;
    }
    std::FILE* file = nullptr;
    if (::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) == 0 && ::ftruncate(fd, 0) == 0)
        file = ::fdopen(fd, "wb");
    if (file == nullptr) {
        refusal = ShotResult::failed;
        ::close(fd);
    }
    return file;
}

// Writes through png_image_write_to_stdio and checks the flush and close
// itself, so that a write that fails only there (a full disk) is a failure
// too. A failed write removes only a file it created, never one that was
// there before.
ShotResult write_png_file(png_image& image, const char* path, const void* pixels,
                          const void* colormap) {
    std::error_code ignored;
    const bool existed = std::filesystem::exists(std::filesystem::symlink_status(path, ignored));
    ShotResult refusal = ShotResult::failed;
    std::FILE* file = open_regular_for_writing(path, refusal);
    if (file == nullptr)
        return refusal;
    bool ok = png_image_write_to_stdio(&image, file, 0, pixels, 0, colormap) != 0;
    ok = std::fflush(file) == 0 && std::ferror(file) == 0 && ok;
    ok = std::fclose(file) == 0 && ok;
    if (!ok && !existed)
        std::filesystem::remove(path, ignored);
    return ok ? ShotResult::written : ShotResult::failed;
}

// An indexed PNG whose palette is the one shown.
ShotResult write_framebuffer_png(const char* path) {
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
    const ShotResult result = write_png_file(image, path, &pixels[0][0], colormap);
    png_image_free(&image);
    return result;
}

ShotResult write_rgb_png(const char* path, const detail::RgbImage& shown) {
    const std::vector<std::uint32_t>& rgb = shown.pixels;
    if (shown.width <= 0 || shown.height <= 0 ||
        rgb.size() != std::size_t(shown.width) * std::size_t(shown.height))
        return ShotResult::failed;
    std::vector<png_byte> bytes(rgb.size() * 3);
    for (std::size_t i = 0; i < rgb.size(); ++i) {
        bytes[3 * i] = static_cast<png_byte>(rgb[i] >> 16);
        bytes[3 * i + 1] = static_cast<png_byte>(rgb[i] >> 8);
        bytes[3 * i + 2] = static_cast<png_byte>(rgb[i]);
    }
    png_image image = image_header(PNG_FORMAT_RGB, shown.width, shown.height);
    const ShotResult result = write_png_file(image, path, bytes.data(), nullptr);
    png_image_free(&image);
    return result;
}

}  // namespace

bool write_screenshot(const char* path) {
    return write_framebuffer_png(path) == ShotResult::written;
}

namespace detail {
bool write_screenshot_or_warn(const char* path, const RgbImage& shown) {
    const ShotResult result =
        shown.empty() ? write_framebuffer_png(path) : write_rgb_png(path, shown);
    if (result == ShotResult::not_regular)
        warn("cannot write the screenshot %s: not a regular file\n", path);
    else if (result == ShotResult::failed)
        warn("cannot write the screenshot %s\n", path);
    return result == ShotResult::written;
}
}  // namespace detail

}  // namespace bgi
