// The VGA display's pure parts: the changed area the raster keeps, the
// chunky-to-planar copy of it into a model of mode 12h's planes, the PNG
// writer read back with libpng, and the BIOS keys as console codes.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "platform/graphics/bios_keys.h"
#include "platform/graphics/display.h"
#include "platform/graphics/planar.h"
#include "platform/graphics/png_writer.h"
#include "tests/common/temp_dir.h"
#include "tests/graphics/png_read.h"

namespace {

using bgi::screen_height;
using bgi::screen_width;
using Pixels = std::uint8_t[screen_height][screen_width];
// The size of one plane, and the limit ModelVga holds each write to.
constexpr std::size_t plane_bytes = bgi::detail::plane_row_bytes * screen_height;

// Video memory in write mode 0 with the bit mask all set: a byte written goes
// into every plane the map mask enables.
class ModelVga final : public bgi::detail::PlaneSink {
  public:
    // The new mask replaces the old one, so plane 2 gives 0x04 and later writes reach that plane
    // alone until the next call.
    void select_plane(int plane) override { map_mask_ = static_cast<std::uint8_t>(1u << plane); }
    void write(std::uint16_t offset, const std::uint8_t* bytes, std::size_t count) override {
        // The sum is made in size_t, so a 16-bit offset near its top can't wrap past the check. A
        // failure returns from this function before the copy and marks the test as failed, but the
        // caller runs on.
        ASSERT_LE(offset + count, plane_bytes);
        for (int plane = 0; plane < bgi::detail::plane_count; ++plane)
            if ((map_mask_ >> plane & 1u) != 0)
                std::copy(bytes, bytes + count, planes_[plane].begin() + offset);
    }
    // The chunky row y as the planes hold it.
    std::array<std::uint8_t, screen_width> row(int y) const {
        const std::size_t at = std::size_t(y) * bgi::detail::plane_row_bytes;
        const std::uint8_t* const rows[4] = {&planes_[0][at], &planes_[1][at], &planes_[2][at],
                                             &planes_[3][at]};
        // The rows come back through the library's own planes_to_row, so the tests check it and
        // write_changed as a pair.
        std::array<std::uint8_t, screen_width> out{};
        bgi::detail::planes_to_row(rows, out.data());
        return out;
    }

  private:
    std::uint8_t map_mask_ = 0x0F;  // all planes, as after a mode set
    std::array<std::array<std::uint8_t, plane_bytes>, 4> planes_{};
};

// Masking with 15 keeps each pixel to the four bits that four planes can hold. A fixed seed gives
// the same picture on each run.
void fill_random(Pixels& pixels, unsigned seed) {
    std::mt19937 random(seed);
    for (auto& row : pixels)
        for (std::uint8_t& pixel : row) pixel = static_cast<std::uint8_t>(random() & 15u);
}

TEST(VgaPlanes, AWholeFrameComesBackFromThePlanes) {
    static Pixels pixels;
    fill_random(pixels, 1);
    bgi::detail::ChangedArea all;
    all.mark_all();
    ModelVga vga;
    bgi::detail::write_changed(pixels, all, vga);
    for (int y = 0; y < screen_height; ++y) {
        const auto row = vga.row(y);
        ASSERT_TRUE(std::equal(row.begin(), row.end(), pixels[y])) << "row " << y;
    }
}

// Fills the planes with one picture, then writes a second through a few marked spans. Each pixel
// must come from the second inside the bytes those spans touch and from the first elsewhere.
TEST(VgaPlanes, OnlyTheChangedSpansWidenedToWholeBytesAreWritten) {
    static Pixels before, after;
    fill_random(before, 2);
    fill_random(after, 3);  // different almost everywhere: only the spans may reach the planes
    bgi::detail::ChangedArea all;
    all.mark_all();
    ModelVga vga;
    bgi::detail::write_changed(before, all, vga);
    bgi::detail::ChangedArea changed;
    changed.clear();
    struct Span {
        int y, first, last;
    };
    // Row 7 has two spans, the later one to the left, and a row keeps a single range: 3 to 14, gap
    // included, which widens to pixels 0 to 15. On row 200, 17 to 630 widens to 16 to 631. The
    // others touch the first and last byte of a row.
    const Span spans[] = {{0, 0, 0}, {7, 9, 14}, {7, 3, 3}, {200, 17, 630}, {479, 639, 639}};
    for (const Span& span : spans) {
        changed.mark(span.first, span.y);
        changed.mark(span.last, span.y);
    }
    bgi::detail::write_changed(after, changed, vga);
    for (int y = 0; y < screen_height; ++y) {
        const auto row = vga.row(y);
        for (int x = 0; x < screen_width; ++x) {
            // An unmarked row has first_x past last_x. That is tested before dividing, since a
            // pair such as 1 and 0 would both round to byte 0 and look marked.
            const bool inside = changed.first_x[y] <= changed.last_x[y] &&
                                x / 8 >= changed.first_x[y] / 8 && x / 8 <= changed.last_x[y] / 8;
            ASSERT_EQ(row[x], inside ? after[y][x] : before[y][x]) << x << "," << y;
        }
    }
}

TEST(VgaPlanes, TheRasterMarksWhatItDraws) {
    // The frame is shared by the whole program, so the test sets its state first: cleardevice
    // marks every row, and clear then drops those marks so that only the drawing below counts.
    auto& frame = bgi::detail::framebuffer();
    bgi::cleardevice();
    EXPECT_EQ(frame.changed.top, 0);
    EXPECT_EQ(frame.changed.bottom, screen_height - 1);
    frame.changed.clear();
    bgi::setcolor(bgi::WHITE);
    bgi::line(20, 30, 25, 30);
    bgi::putpixel(700, 30, bgi::RED);  // off the screen: nothing
    std::vector<std::uint8_t> image(bgi::imagesize(0, 0, 3, 1));
    // Reading must leave no mark, or bottom would be 101 instead of 41. The image is 4 by 2, so
    // putting it at (5, 40) marks columns 5 to 8 of rows 40 and 41.
    bgi::getimage(100, 100, 103, 101, image.data());
    bgi::putimage(5, 40, image.data(), bgi::NOT_PUT);
    EXPECT_EQ(frame.changed.top, 30);
    EXPECT_EQ(frame.changed.bottom, 41);
    EXPECT_EQ(frame.changed.first_x[30], 20);
    EXPECT_EQ(frame.changed.last_x[30], 25);
    EXPECT_EQ(frame.changed.first_x[41], 5);
    EXPECT_EQ(frame.changed.last_x[41], 8);
    // Row 35 lies between top and bottom but nothing was drawn there, so its own range stays
    // empty.
    EXPECT_GT(frame.changed.first_x[35], frame.changed.last_x[35]);
    bgi::cleardevice();
}

class VectorSink final : public bgi::detail::PngByteSink {
  public:
    explicit VectorSink(std::size_t limit = SIZE_MAX) : limit_(limit) {}
    bool write(const std::uint8_t* bytes, std::size_t count) override {
        // Counted before the limit is tested, so a refused write counts too. A refused write
        // stores nothing, not even the part that would fit.
        ++calls_;
        if (bytes_.size() + count > limit_)
            return false;
        bytes_.insert(bytes_.end(), bytes, bytes + count);
        return true;
    }
    const std::vector<std::uint8_t>& bytes() const { return bytes_; }
    int calls() const { return calls_; }

  private:
    std::size_t limit_;
    std::vector<std::uint8_t> bytes_;
    int calls_ = 0;
};

class RandomRows final : public bgi::detail::PngRowSource {
  public:
    RandomRows(int width, int height) : width_(width), indexes_(std::size_t(width) * height) {
        std::mt19937 random(4);
        for (std::uint8_t& index : indexes_) index = static_cast<std::uint8_t>(random() & 15u);
    }
    void row(int y, std::uint8_t* out) override {
        std::copy_n(indexes_.begin() + std::ptrdiff_t(y) * width_, width_, out);
    }
    // Gives the index that row() handed to the writer, for comparing with the pixel read back.
    std::uint8_t at(int x, int y) const { return indexes_[std::size_t(y) * width_ + x]; }

  private:
    int width_;
    std::vector<std::uint8_t> indexes_;
};

TEST(PngWriter, LibpngReadsBackEveryPixelInThePaletteColours) {
    TempDir dir;
    // The screen's size needs three stored blocks; an odd width leaves half a
    // byte at each row's end.
    struct Size {
        int width, height;
    };
    // At four bits a pixel plus a filter byte, a 640-pixel row takes 321 bytes and the picture
    // 154080, more than two stored blocks of 65535 can hold.
    for (const Size size : {Size{640, 480}, Size{5, 3}, Size{1, 1}}) {
        RandomRows rows(size.width, size.height);
        VectorSink sink;
        ASSERT_TRUE(
            bgi::detail::write_indexed_png({size.width, size.height, palette_rgb}, rows, sink));
        const std::string path = (dir.path() / "shot.png").string();
        // The temporary stream closes at the end of this statement, so the file is complete before
        // read_png opens it.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(sink.bytes().data()),
                   static_cast<std::streamsize>(sink.bytes().size()));
        // If reading fails these stay 0, and the size checks stop the test before any pixel is
        // indexed.
        int width = 0, height = 0;
        const std::vector<std::uint32_t> pixels = read_png(path, width, height);
        ASSERT_EQ(width, size.width);
        ASSERT_EQ(height, size.height);
        ASSERT_EQ(pixels.size(), std::size_t(width) * height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                ASSERT_EQ(pixels[std::size_t(y) * width + x], palette_rgb[rows.at(x, y)])
                    << x << "," << y << " of " << width << "x" << height;
    }
}

TEST(PngWriter, StopsAtTheFirstWriteThatFails) {
    RandomRows rows(640, 480);
    VectorSink sink(70000);  // in the middle of the second stored block
    EXPECT_FALSE(bgi::detail::write_indexed_png({640, 480, palette_rgb}, rows, sink));
    // Kept to show that the second call, on the same sink, doesn't even attempt a write.
    const int calls = sink.calls();
    EXPECT_LE(sink.bytes().size(), 70000u);
    EXPECT_FALSE(bgi::detail::write_indexed_png({0, 480, palette_rgb}, rows, sink));
    EXPECT_EQ(sink.calls(), calls);  // a width it cannot write: nothing at all
}

TEST(PngWriter, ChecksumsOfKnownTexts) {
    const std::string text = "123456789";
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    EXPECT_EQ(bgi::detail::crc32(0, bytes, text.size()), 0xCBF43926u);
    // The checksum of the first four bytes is the start value for the other five, and must give
    // the same result as one pass.
    EXPECT_EQ(bgi::detail::crc32(bgi::detail::crc32(0, bytes, 4), bytes + 4, 5), 0xCBF43926u);
    EXPECT_EQ(bgi::detail::adler32(1, bytes, text.size()), 0x091E01DEu);
    // Sums that run past one pass of deferred reductions.
    const std::vector<std::uint8_t> ones(100000, 0xFF);
    // A plain reference that reduces after each byte. Bytes of 0xFF make the sums grow fastest, so
    // 100000 of them would overflow 32 bits if the reductions were put off to the end.
    std::uint32_t low = 1, high = 0;
    for (std::uint8_t byte : ones) {
        low = (low + byte) % 65521;
        high = (high + low) % 65521;
    }
    EXPECT_EQ(bgi::detail::adler32(1, ones.data(), ones.size()), high << 16 | low);
}

TEST(BiosKeys, TheConsoleCodesOfEachKindOfKey) {
    // The high byte of ax is the scan code, the low byte the character. A low byte of 0, or of
    // 0xE0 with a scan code, gives two codes: 0x48E0 becomes 224, 72. With no scan code, 0x00E0 is
    // an ordinary character, and 0xE00D gives just its low byte, 13.
    struct Case {
        std::uint16_t ax;
        std::vector<int> codes;
    } const cases[] = {
        {0x1E61, {'a'}},      // a letter
        {0x1C0D, {13}},       // Enter
        {0xE00D, {13}},       // the keypad's Enter
        {0x4800, {0, 72}},    // the keypad's Up without Num Lock
        {0x48E0, {224, 72}},  // the grey Up
        {0x53E0, {224, 83}},  // the grey Delete
        {0x0F00, {0, 15}},    // Shift+Tab
        {0x00E0, {224}},      // the character 224 typed with Alt and the keypad
        {0x3B00, {0, 59}},    // F1
    };
    for (const Case& c : cases) {
        // Only the first count entries of codes are compared, so a wrong count fails as well as a
        // wrong code.
        const platform::input::KeyCodes got = platform::input::console_codes(c.ax);
        EXPECT_EQ(std::vector<int>(got.codes, got.codes + got.count), c.codes) << std::hex << c.ax;
    }
}

}  // namespace
