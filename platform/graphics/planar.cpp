// Chunky rows to planes and back.
#include "platform/graphics/planar.h"

namespace bgi::detail {

void row_to_plane(const std::uint8_t* row, int plane, int first_byte, int last_byte,
                  std::uint8_t* out) {
    for (int byte = first_byte; byte <= last_byte; ++byte) {
        const std::uint8_t* pixel = row + 8 * byte;
        unsigned bits = 0;
        for (int i = 0; i < 8; ++i) bits = bits << 1 | ((pixel[i] >> plane) & 1u);
        *out++ = static_cast<std::uint8_t>(bits);
    }
}

void write_changed(const std::uint8_t (&pixels)[screen_height][screen_width],
                   const ChangedArea& changed, PlaneSink& sink) {
    std::uint8_t bytes[plane_row_bytes];
    for (int plane = 0; plane < plane_count; ++plane) {
        sink.select_plane(plane);
        for (int y = changed.top; y <= changed.bottom; ++y) {
            if (changed.first_x[y] > changed.last_x[y])
                continue;
            const int first_byte = changed.first_x[y] / 8, last_byte = changed.last_x[y] / 8;
            row_to_plane(pixels[y], plane, first_byte, last_byte, bytes);
            sink.write(static_cast<std::uint16_t>(y * plane_row_bytes + first_byte), bytes,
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
