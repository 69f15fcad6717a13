// The chunky framebuffer and the four bit planes of VGA mode 12h: each
// 640-pixel row is 80 bytes in each plane, the leftmost pixel in a byte's
// top bit, plane p holding bit p of every colour index.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/graphics/bgi.h"
#include "platform/graphics/changed_area.h"

namespace bgi::detail {

constexpr int plane_count = 4;
constexpr int plane_row_bytes = screen_width / 8;

// Where plane bytes go: video memory written in write mode 0 with every bit
// of the bit mask set, so that bytes written after select_plane(p) land in
// plane p alone (map mask 1 << p).
class PlaneSink {
  public:
    virtual ~PlaneSink() = default;
    virtual void select_plane(int plane) = 0;
    // `count` bytes from byte `offset` of the selected plane on.
    virtual void write(std::uint16_t offset, const std::uint8_t* bytes, std::size_t count) = 0;
};

// Bytes first_byte ... last_byte of one chunky row in each plane, into
// out[plane][0 ...].
void row_to_planes(const std::uint8_t* row, int first_byte, int last_byte,
                   std::uint8_t (&out)[plane_count][plane_row_bytes]);

// Writes the changed spans of `pixels`, widened to whole bytes, into the
// four planes, row by row, each row plane after plane.
void write_changed(const std::uint8_t (&pixels)[screen_height][screen_width],
                   const ChangedArea& changed, PlaneSink& sink);

// One chunky row from its 80 bytes in each plane.
void planes_to_row(const std::uint8_t* const (&planes)[plane_count], std::uint8_t* row);

}  // namespace bgi::detail
