// Little-endian loads and stores into a control block in machine memory. The
// blocks are byte layouts shared with the games, never host structs.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>

namespace device::block {

// Stores and loads integers and floats byte by byte at a given offset, so the layout does not
// depend on the host's byte order or alignment. Stores keep only the low bits that fit the field,
// and the signed and float loads reinterpret the bits of the unsigned ones. The offsets are not
// checked, so the caller must keep the whole field inside the block.
inline void store8(std::span<std::uint8_t> block, std::size_t at, std::int32_t value) {
    block[at] = static_cast<std::uint8_t>(value & 0xFF);
}

inline void store16(std::span<std::uint8_t> block, std::size_t at, std::int32_t value) {
    const auto word = static_cast<std::uint32_t>(value);
    block[at] = static_cast<std::uint8_t>(word & 0xFF);
    block[at + 1] = static_cast<std::uint8_t>((word >> 8) & 0xFF);
}

inline void store32(std::span<std::uint8_t> block, std::size_t at, std::int64_t value) {
    // The 64-bit parameter takes signed values and full unsigned patterns alike: -2 is stored as
    // FE FF FF FF.
    const auto dword = static_cast<std::uint32_t>(value & 0xFFFFFFFF);
    for (std::size_t i = 0; i < 4; ++i)
        block[at + i] = static_cast<std::uint8_t>((dword >> (8 * i)) & 0xFF);
}

inline void store_float(std::span<std::uint8_t> block, std::size_t at, float value) {
    store32(block, at, std::bit_cast<std::uint32_t>(value));
}

inline std::uint16_t load_u16(std::span<const std::uint8_t> block, std::size_t at) {
    return static_cast<std::uint16_t>(block[at] | (block[at + 1] << 8));
}

inline std::int16_t load16(std::span<const std::uint8_t> block, std::size_t at) {
    return static_cast<std::int16_t>(load_u16(block, at));
}

inline std::uint32_t load_u32(std::span<const std::uint8_t> block, std::size_t at) {
    std::uint32_t dword = 0;
    // Each byte is widened before the shift, so the top byte cannot reach a sign bit.
    for (std::size_t i = 0; i < 4; ++i) dword |= std::uint32_t{block[at + i]} << (8 * i);
    return dword;
}

inline std::int32_t load32(std::span<const std::uint8_t> block, std::size_t at) {
    return static_cast<std::int32_t>(load_u32(block, at));
}

inline float load_float(std::span<const std::uint8_t> block, std::size_t at) {
    return std::bit_cast<float>(load_u32(block, at));
}

// The last index is written too: from 4 to 6 sets three bytes. Nothing is written when from is
// greater.
inline void fill(std::span<std::uint8_t> block, std::size_t from, std::size_t to_inclusive,
                 std::uint8_t value) {
    for (std::size_t i = from; i <= to_inclusive; ++i) block[i] = value;
}

}  // namespace device::block
