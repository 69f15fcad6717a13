// Chunky rows to planes and back.
#include "platform/graphics/planar.h"

namespace bgi::detail {

namespace {

// A colour index's four bits spread over the four bytes of a word, plane p's
// bit in byte p: the words of eight pixels, each shifted to its place in
// the byte, add up to the eight pixels' four plane bytes.
constexpr std::uint32_t spread(unsigned index) {
    return (index & 1u) | (index & 2u) << 7 | (index & 4u) << 14 | (index & 8u) << 21;
}
constexpr std::uint32_t spread_bits[16] = {
    spread(0), spread(1), spread(2),  spread(3),  spread(4),  spread(5),  spread(6),  spread(7),
    spread(8), spread(9), spread(10), spread(11), spread(12), spread(13), spread(14), spread(15)};

}  // namespace

void row_to_planes(const std::uint8_t* row, int first_byte, int last_byte,
                   std::uint8_t (&out)[plane_count][plane_row_bytes]) {
    for (int byte = first_byte; byte <= last_byte; ++byte) {
        const std::uint8_t* pixel = row + 8 * byte;
        std::uint32_t planes = 0;
        for (int i = 0; i < 8; ++i) planes |= spread_bits[pixel[i] & 15u] << (7 - i);
        const int at = byte - first_byte;
        for (int plane = 0; plane < plane_count; ++plane)
            out[plane][at] = static_cast<std::uint8_t>(planes >> (8 * plane));
    }
}

void write_changed(const std::uint8_t (&pixels)[screen_height][screen_width],
                   const ChangedArea& changed, PlaneSink& sink) {
    std::uint8_t bytes[plane_count][plane_row_bytes];
    for (int y = changed.top; y <= changed.bottom; ++y) {
        if (changed.first_x[y] > changed.last_x[y])
            continue;
        const int first_byte = changed.first_x[y] / 8, last_byte = changed.last_x[y] / 8;
        row_to_planes(pixels[y], first_byte, last_byte, bytes);
        for (int plane = 0; plane < plane_count; ++plane) {
            sink.select_plane(plane);
            sink.write(static_cast<std::uint16_t>(y * plane_row_bytes + first_byte), bytes[plane],
                       static_cast<std::size_t>(last_byte - first_byte + 1));
        }
    }
}

void planes_to_row(const std::uint8_t* const (&planes)[plane_count], std::uint8_t* row) {
    for (int byte = 0; byte < plane_row_bytes; ++byte)
        for (int i = 0; i < 8; ++i) {
            const unsigned bit = 7u - static_cast<unsigned>(i);
            unsigned index = 0;
            for (int plane = plane_count - 1; plane >= 0; --plane)
                index = index << 1 | ((planes[plane][byte] >> bit) & 1u);
            row[8 * byte + i] = static_cast<std::uint8_t>(index);
        }
}

}  // namespace bgi::detail
