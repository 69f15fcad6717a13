// PNG screenshots, written through the PNG module (png_module.h), loaded
// when a screenshot is written.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/graphics/display.h"
#include "platform/graphics/png_module.h"
#include "platform/graphics/warning.h"
#include "platform/module_loader.h"

namespace bgi {
namespace {

enum class ShotResult { written, not_regular, failed, no_writer };

// Opens `path` to be written when it is a regular file, or creates it. The
// open does not wait, so a FIFO is refused at once instead of holding the
// program until something reads it; a device or a directory is refused too.
// Whether the path is a regular file is told by the open itself (its errno,
// or the file it opened), never by looking at the path again. A failure
// leaves the errno of the call that failed in `error`.
std::FILE* open_regular_for_writing(const char* path, ShotResult& refusal, int& error) {
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0) {
        error = errno;
        // A directory, a FIFO nobody reads, a socket or a device without a driver.
        const bool not_regular = error == EISDIR || error == ENXIO || error == ENODEV;
        refusal = not_regular ? ShotResult::not_regular : ShotResult::failed;
        return nullptr;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        refusal = ShotResult::not_regular;
        ::close(fd);
        return nullptr;
    }
    std::FILE* file = nullptr;
    if (::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) == 0 && ::ftruncate(fd, 0) == 0)
        file = ::fdopen(fd, "wb");
    if (file == nullptr) {
        error = errno;
        refusal = ShotResult::failed;
        ::close(fd);
    }
    return file;
}

// Writes through the PNG module and checks the flush and close itself, so
// that a write that fails only there (a full disk) is a failure too. A
// failed write removes only a file it created, never one that was there
// before. When the module cannot be loaded, nothing is opened and `why`
// says so; when a call fails, `why` is its errno's text.
ShotResult write_png_file(const char* path, const detail::PngPicture& picture, std::string& why) {
    const platform::Module module = platform::Module::open(VS_PNG_MODULE, why);
    void* entry = module.is_open() ? module.symbol("vsuite_write_png", why) : nullptr;
    if (entry == nullptr) {
        why = "the PNG module cannot be loaded: " + why;
        return ShotResult::no_writer;
    }
    const auto write_png = reinterpret_cast<decltype(&detail::vsuite_write_png)>(entry);
    std::error_code ignored;
    const bool existed = std::filesystem::exists(std::filesystem::symlink_status(path, ignored));
    ShotResult refusal = ShotResult::failed;
    int error = 0;
    std::FILE* file = open_regular_for_writing(path, refusal, error);
    if (file == nullptr) {
        why = error != 0 ? std::strerror(error) : "";
        return refusal;
    }
    // The first call that fails names the reason.
    const auto step = [&error](bool ok) {
        if (!ok && error == 0)
            error = errno;
        return ok;
    };
    errno = 0;
    bool ok = step(write_png(file, picture));
    ok = step(std::fflush(file) == 0 && std::ferror(file) == 0) && ok;
    ok = step(std::fclose(file) == 0) && ok;
    if (!ok && !existed)
        std::filesystem::remove(path, ignored);
    why = error != 0 ? std::strerror(error) : "";
    return ok ? ShotResult::written : ShotResult::failed;
}

// An indexed PNG whose palette is the one shown.
ShotResult write_framebuffer_png(const char* path, std::string& why) {
    std::uint8_t colormap[16 * 3];
    for (int i = 0; i < 16; ++i) {
        const std::uint32_t rgb = detail::shown_rgb(i);
        colormap[3 * i] = static_cast<std::uint8_t>(rgb >> 16);
        colormap[3 * i + 1] = static_cast<std::uint8_t>(rgb >> 8);
        colormap[3 * i + 2] = static_cast<std::uint8_t>(rgb);
    }
    const auto& pixels = detail::framebuffer().pixels;
    return write_png_file(path, {screen_width, screen_height, &pixels[0][0], colormap, 16}, why);
}

ShotResult write_rgb_png(const char* path, const detail::RgbImage& shown, std::string& why) {
    const std::vector<std::uint32_t>& rgb = shown.pixels;
    if (shown.width <= 0 || shown.height <= 0 ||
        rgb.size() != std::size_t(shown.width) * std::size_t(shown.height))
        return ShotResult::failed;
    std::vector<std::uint8_t> bytes(rgb.size() * 3);
    for (std::size_t i = 0; i < rgb.size(); ++i) {
        bytes[3 * i] = static_cast<std::uint8_t>(rgb[i] >> 16);
        bytes[3 * i + 1] = static_cast<std::uint8_t>(rgb[i] >> 8);
        bytes[3 * i + 2] = static_cast<std::uint8_t>(rgb[i]);
    }
    return write_png_file(path, {shown.width, shown.height, bytes.data()}, why);
}

}  // namespace

bool write_screenshot(const char* path) {
    std::string why;
    return write_framebuffer_png(path, why) == ShotResult::written;
}

namespace detail {
bool write_screenshot_or_warn(const char* path, const RgbImage& shown) {
    std::string why;
    const ShotResult result =
        shown.empty() ? write_framebuffer_png(path, why) : write_rgb_png(path, shown, why);
    if (result == ShotResult::not_regular)
        warn("cannot write the screenshot %s: not a regular file\n", path);
    else if (result == ShotResult::no_writer || (result == ShotResult::failed && !why.empty()))
        warn("cannot write the screenshot %s (%s)\n", path, why.c_str());
    else if (result == ShotResult::failed)
        warn("cannot write the screenshot %s\n", path);
    return result == ShotResult::written;
}
}  // namespace detail

}  // namespace bgi
