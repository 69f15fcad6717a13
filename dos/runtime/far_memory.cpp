// Far accesses go through FS, which the compiler never uses.
#include "dos/runtime/far_memory.h"

namespace dos {

// FS is loaded and used within one asm statement, so no compiled code can come between. The offset
// is widened to 32 bits because the address operand is a 32-bit register.
std::uint8_t peek8(FarPointer at) {
    std::uint8_t value;
    asm volatile("movw %w1, %%fs\n\tmovb %%fs:(%2), %0"
                 : "=q"(value)
                 : "r"(at.segment), "r"(std::uint32_t{at.offset})
                 : "memory");
    return value;
}

// The offset must be at most 0xFFFE, or the word would cross the segment's end.
std::uint16_t peek16(FarPointer at) {
    std::uint16_t value;
    asm volatile("movw %w1, %%fs\n\tmovw %%fs:(%2), %0"
                 : "=r"(value)
                 : "r"(at.segment), "r"(std::uint32_t{at.offset})
                 : "memory");
    return value;
}

// The "q" constraint picks a register with a byte part, which on an i386 not every register has.
void poke8(FarPointer at, std::uint8_t value) {
    asm volatile("movw %w0, %%fs\n\tmovb %2, %%fs:(%1)"
                 :
                 : "r"(at.segment), "r"(std::uint32_t{at.offset}), "q"(value)
                 : "memory");
}

// One instruction stores both bytes, so no interrupt can see half a word.
void poke16(FarPointer at, std::uint16_t value) {
    asm volatile("movw %w0, %%fs\n\tmovw %2, %%fs:(%1)"
                 :
                 : "r"(at.segment), "r"(std::uint32_t{at.offset}), "r"(value)
                 : "memory");
}

// Goes byte by byte, so odd addresses and lengths need no special case.
void copy_from_far(void* to, FarPointer from, std::size_t bytes) {
    auto* out = static_cast<std::uint8_t*>(to);
    for (std::size_t i = 0; i < bytes; ++i)
        out[i] = peek8({static_cast<std::uint16_t>(from.offset + i), from.segment});
}

void copy_to_far(FarPointer to, const void* from, std::size_t bytes) {
    const auto* in = static_cast<const std::uint8_t*>(from);
    for (std::size_t i = 0; i < bytes; ++i)
        poke8({static_cast<std::uint16_t>(to.offset + i), to.segment}, in[i]);
}

}  // namespace dos
