// PNG chunks, the zlib stream of stored blocks around the filtered rows
// (filter type 0 on every row), and the two checksums.
#include "platform/graphics/png_writer.h"

#include <array>

namespace bgi::detail {
namespace {

// Entry n is what the byte n becomes after eight shifts through the reflected CRC-32 polynomial,
// so that crc32 needs one lookup a byte. Entry 128, for example, shifts down to 1 in seven steps
// and becomes the polynomial itself in the eighth.
constexpr std::array<std::uint32_t, 256> crc_table = [] {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k) c = (c & 1u) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}();

constexpr std::uint32_t adler_modulus = 65521;
constexpr std::size_t adler_run = 5552;
// A stored block gives its length in 16 bits.
constexpr std::size_t stored_block_limit = 65535;

// High byte first, as PNG's numbers and zlib's checksum are stored: 258 becomes 0, 0, 1, 2.
void put_be32(std::uint8_t* out, std::uint32_t value) {
    out[0] = static_cast<std::uint8_t>(value >> 24);
    out[1] = static_cast<std::uint8_t>(value >> 16);
    out[2] = static_cast<std::uint8_t>(value >> 8);
    out[3] = static_cast<std::uint8_t>(value);
}

// Writes one chunk at a time: its length and type, its data in pieces, and
// its CRC over the type and the data.
class ChunkWriter {
  public:
    explicit ChunkWriter(PngByteSink& sink) : sink_(sink) {}
    // The length goes out before the data and is not checked later: the caller must pass exactly
    // `length` bytes through data() and then call end().
    bool begin(const char* type, std::uint32_t length) {
        std::uint8_t head[8];
        put_be32(head, length);
        for (int i = 0; i < 4; ++i) head[4 + i] = static_cast<std::uint8_t>(type[i]);
        crc_ = crc32(0, head + 4, 4);
        return sink_.write(head, sizeof head);
    }
    bool data(const std::uint8_t* bytes, std::size_t count) {
        crc_ = crc32(crc_, bytes, count);
        return sink_.write(bytes, count);
    }
    bool end() {
        std::uint8_t tail[4];
        put_be32(tail, crc_);
        return sink_.write(tail, sizeof tail);
    }
    // Stops at the first failed write. With length 0 `bytes` may be null here, but the sink still
    // gets a write of 0 bytes.
    bool whole(const char* type, const std::uint8_t* bytes, std::uint32_t length) {
        return begin(type, length) && data(bytes, length) && end();
    }

  private:
    PngByteSink& sink_;
    std::uint32_t crc_ = 0;
};

// The IDAT chunk's zlib stream: stored blocks of at most 65535 bytes, each
// block's header written when its first byte comes.
class StoredStream {
  public:
    // `raw_bytes` must be the total that data() will be given, since block sizes and the
    // last-block mark are worked out from it.
    StoredStream(ChunkWriter& chunk, std::size_t raw_bytes) : chunk_(chunk), left_(raw_bytes) {}
    // The exact size of the stream, needed in advance for the chunk's length: 2 header bytes, 5
    // for each block, the raw bytes and a 4-byte checksum. 154080 raw bytes take 3 blocks, so 2 +
    // 15 + 154080 + 4 = 154101.
    static std::uint32_t stream_bytes(std::size_t raw_bytes) {
        const std::size_t blocks = (raw_bytes + stored_block_limit - 1) / stored_block_limit;
        return static_cast<std::uint32_t>(2 + 5 * blocks + raw_bytes + 4);
    }
    bool header() {
        static constexpr std::uint8_t zlib_header[2] = {0x78, 0x01};
        return chunk_.data(zlib_header, sizeof zlib_header);
    }
    bool data(const std::uint8_t* bytes, std::size_t count) {
        adler_ = adler32(adler_, bytes, count);
        while (count > 0) {
            if (block_left_ == 0 && !begin_block())
                return false;
            // A row may straddle two blocks. With rows of 321 bytes, 204 of them fill 65484 bytes
            // of the first block; the next row puts 51 bytes there and 270 in the second.
            const std::size_t piece = count < block_left_ ? count : block_left_;
            if (!chunk_.data(bytes, piece))
                return false;
            bytes += piece, count -= piece, block_left_ -= piece, left_ -= piece;
        }
        return true;
    }
    bool trailer() {
        std::uint8_t tail[4];
        // Covers the raw bytes alone; block headers go to the chunk without passing through
        // `adler_`.
        put_be32(tail, adler_);
        return chunk_.data(tail, sizeof tail);
    }

  private:
    bool begin_block() {
        // `left_` still counts the bytes of the block being opened, so the block that takes all of
        // it is the last: 154080 bytes go out as 65535, 65535 and a last 23010.
        block_left_ = left_ < stored_block_limit ? left_ : stored_block_limit;
        const bool last = block_left_ == left_;
        const auto length = static_cast<std::uint16_t>(block_left_);
        const auto complement = static_cast<std::uint16_t>(~length);
        // Length and complement go low byte first, unlike the numbers put_be32 writes.
        const std::uint8_t head[5] = {
            static_cast<std::uint8_t>(last ? 1 : 0), static_cast<std::uint8_t>(length),
            static_cast<std::uint8_t>(length >> 8), static_cast<std::uint8_t>(complement),
            static_cast<std::uint8_t>(complement >> 8)};
        return chunk_.data(head, sizeof head);
    }

    ChunkWriter& chunk_;
    std::size_t left_ = 0;
    std::size_t block_left_ = 0;
    // Adler-32 starts from 1, not 0.
    std::uint32_t adler_ = 1;
};

bool write_header_chunks(const PngIndexedImage& image, ChunkWriter& chunk, PngByteSink& sink) {
    static constexpr std::uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // The last three bytes stay 0: the standard compression and filter methods, and no
    // interlacing.
    std::uint8_t header[13] = {};
    put_be32(header, static_cast<std::uint32_t>(image.width));
    put_be32(header + 4, static_cast<std::uint32_t>(image.height));
    header[8] = 4;  // bits per pixel
    header[9] = 3;  // indexed colour
    std::uint8_t palette[16 * 3];
    for (int i = 0; i < 16; ++i) {
        // All 16 entries are read, whatever colours the picture uses, so the palette must hold 16
        // values with red in bits 16 to 23.
        const std::uint32_t rgb = image.palette_rgb[i];
        palette[3 * i] = static_cast<std::uint8_t>(rgb >> 16);
        palette[3 * i + 1] = static_cast<std::uint8_t>(rgb >> 8);
        palette[3 * i + 2] = static_cast<std::uint8_t>(rgb);
    }
    return sink.write(signature, sizeof signature) && chunk.whole("IHDR", header, sizeof header) &&
           chunk.whole("PLTE", palette, sizeof palette);
}

}  // namespace

std::uint32_t crc32(std::uint32_t crc, const std::uint8_t* bytes, std::size_t count) {
    // Undoes the inversion of the previous call's result, so a CRC can be carried on over several
    // pieces; the first starts from 0.
    crc = ~crc;
    for (std::size_t i = 0; i < count; ++i) crc = crc_table[(crc ^ bytes[i]) & 0xFFu] ^ (crc >> 8);
    return ~crc;
}

std::uint32_t adler32(std::uint32_t adler, const std::uint8_t* bytes, std::size_t count) {
    std::uint32_t low = adler & 0xFFFFu, high = adler >> 16;
    while (count > 0) {
        // The most bytes before the sums can overflow 32 bits.
        const std::size_t run = count < adler_run ? count : adler_run;
        for (std::size_t i = 0; i < run; ++i) {
            low += bytes[i];
            high += low;
        }
        low %= adler_modulus;
        high %= adler_modulus;
        bytes += run, count -= run;
    }
    return high << 16 | low;
}

bool write_indexed_png(const PngIndexedImage& image, PngRowSource& rows, PngByteSink& sink) {
    // The width limit also keeps each row within the fixed buffers below.
    if (image.width < 1 || image.width > max_png_width || image.height < 1 ||
        image.palette_rgb == nullptr)
        return false;
    ChunkWriter chunk(sink);
    if (!write_header_chunks(image, chunk, sink))
        return false;
    // One filter byte and two pixels a byte, rounded up: a width of 5 gives 1 + 3 = 4.
    const std::size_t row_bytes = 1 + (static_cast<std::size_t>(image.width) + 1) / 2;
    const std::size_t raw_bytes = row_bytes * static_cast<std::size_t>(image.height);
    StoredStream stream(chunk, raw_bytes);
    if (!chunk.begin("IDAT", StoredStream::stream_bytes(raw_bytes)) || !stream.header())
        return false;
    std::uint8_t indexes[max_png_width] = {};
    std::uint8_t packed[1 + max_png_width / 2] = {};
    for (int y = 0; y < image.height; ++y) {
        rows.row(y, indexes);
        // Starts at 1 so that packed[0] stays 0, the row's filter type.
        for (std::size_t i = 1; i < row_bytes; ++i) {
            const std::size_t x = 2 * (i - 1);
            const unsigned right =
                x + 1 < static_cast<std::size_t>(image.width) ? indexes[x + 1] & 15u : 0u;
            // The left pixel takes the high half: indexes 3 and 10 give 0x3A. In an odd width the
            // last low half is 0.
            packed[i] = static_cast<std::uint8_t>((indexes[x] & 15u) << 4 | right);
        }
        if (!stream.data(packed, row_bytes))
            return false;
    }
    if (!stream.trailer() || !chunk.end())
        return false;
    return chunk.whole("IEND", nullptr, 0);
}

}  // namespace bgi::detail
