// The control blocks' shapes as the games know them: each family's block
// size and where its vector number lies. The launchers fill the blocks,
// the game stand-in and the game ports' library read them; all take these
// from here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace base::control_block {

struct Layout {
    std::size_t size_bytes = 0;
    std::size_t vector_at = 0;           // where the vector number lies
    std::size_t vector_width_bytes = 0;  // 4, 2, or 0: not in the block (on the command line)
};

inline constexpr Layout doom{12, 0, 4};     // DOOM, DOOM II
inline constexpr Layout heretic{12, 0, 2};  // Heretic, Hexen
inline constexpr Layout dark{308, 8, 4};
inline constexpr Layout build{116, 2, 2};
inline constexpr Layout quake{60, 0, 4};
inline constexpr Layout descent{152, 0, 0};

// The vector number `block` holds in the layout's place, little-endian; 0
// when the layout has none or the number is not a vector (above 255).
inline int vector_in(const Layout& layout, std::span<const std::uint8_t> block) {
    if (layout.vector_width_bytes == 0 ||
        block.size() < layout.vector_at + layout.vector_width_bytes)
        return 0;
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < layout.vector_width_bytes; ++i)
        value |= std::uint32_t{block[layout.vector_at + i]} << (8 * i);
    return value <= 255 ? static_cast<int>(value) : 0;
}

}  // namespace base::control_block
