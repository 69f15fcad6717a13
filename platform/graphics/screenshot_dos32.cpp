// Screenshots on DOS: the screen read back from the VGA planes, so that the
// picture is what is shown, as a 4-bit indexed PNG with the palette shown
// (png_writer.h), written through DOS file handles. A file that cannot be
// written completely is deleted when the shot created it; one that was
// there before is left as far as it was written, as DOS keeps no old
// version to put back.
#include <cstdint>
#include <optional>

#include "platform/dos16/dos_calls.h"
#include "platform/graphics/display.h"
#include "platform/graphics/png_writer.h"
#include "platform/graphics/vga.h"
#include "platform/graphics/warning.h"

namespace bgi {
namespace {

class ShownRows final : public detail::PngRowSource {
  public:
    void row(int y, std::uint8_t* indexes) override { detail::vga::read_shown_row(y, indexes); }
};

// Gathers the writer's small pieces into blocks for DOS.
class HandleSink final : public detail::PngByteSink {
  public:
    explicit HandleSink(dos_platform::FileHandle& file) : file_(file) {}
    bool write(const std::uint8_t* bytes, std::size_t count) override {
        while (count > 0) {
            if (used_ == sizeof block_ && !flush())
                return false;
            const std::size_t room = sizeof block_ - used_;
            const std::size_t piece = count < room ? count : room;
            for (std::size_t i = 0; i < piece; ++i) block_[used_ + i] = bytes[i];
            used_ += piece, bytes += piece, count -= piece;
        }
        return true;
    }
    bool flush() {
        const bool written = used_ == 0 || file_.write(block_, static_cast<std::uint16_t>(used_));
        used_ = 0;
        return written;
    }

  private:
    dos_platform::FileHandle& file_;
    std::uint8_t block_[4096] = {};
    std::size_t used_ = 0;
};

bool write_shown_png(const char* path) {
    const bool existed = dos_platform::file_exists(path);
    std::optional<dos_platform::FileHandle> file = dos_platform::FileHandle::create(path);
    if (!file)
        return false;
    std::uint32_t palette[16];
    for (int i = 0; i < 16; ++i) palette[i] = detail::shown_rgb(i);
    ShownRows rows;
    HandleSink sink(*file);
    bool written = detail::write_indexed_png({screen_width, screen_height, palette}, rows, sink) &&
                   sink.flush();
    written = file->close() && written;
    if (!written && !existed)
        dos_platform::delete_file(path);
    return written;
}

}  // namespace

bool write_screenshot(const char* path) {
    return write_shown_png(path);
}

namespace detail {
// What a window shows is the screen itself on DOS: `shown` is always empty.
bool write_screenshot_or_warn(const char* path, const RgbImage&) {
    const bool written = write_shown_png(path);
    if (!written)
        warn("cannot write the screenshot %s\n", path);
    return written;
}
}  // namespace detail

}  // namespace bgi
