// The 8086 registers that DOS and BIOS services and interrupt handlers take
// and give, and real-mode far addresses.
#pragma once

#include <cstdint>

namespace dos {

struct Registers {
    static constexpr std::uint16_t carry_flag = 0x0001;
    static constexpr std::uint16_t zero_flag = 0x0040;

    std::uint16_t ax = 0, bx = 0, cx = 0, dx = 0, si = 0, di = 0, bp = 0;
    std::uint16_t ds = 0, es = 0;
    std::uint16_t flags = 0;

    std::uint8_t ah() const { return static_cast<std::uint8_t>(ax >> 8); }
    std::uint8_t al() const { return static_cast<std::uint8_t>(ax); }
    void set_ah(std::uint8_t value) { ax = static_cast<std::uint16_t>((ax & 0x00FF) | value << 8); }
    void set_al(std::uint8_t value) { ax = static_cast<std::uint16_t>((ax & 0xFF00) | value); }
    bool carry() const { return (flags & carry_flag) != 0; }
    void set_carry(bool on) {
        flags = static_cast<std::uint16_t>(on ? flags | carry_flag : flags & ~carry_flag);
    }
};

// A segment:offset address. Stored offset first, as in the vector table.
struct FarPointer {
    std::uint16_t offset = 0;
    std::uint16_t segment = 0;

    bool is_null() const { return offset == 0 && segment == 0; }
    std::uint32_t linear() const { return (std::uint32_t{segment} << 4) + offset; }
    friend bool operator==(const FarPointer&, const FarPointer&) = default;
};

}  // namespace dos
