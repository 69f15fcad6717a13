// Memory outside the program's data segment, by segment and offset.
#pragma once

#include <cstddef>
#include <cstdint>

#include "dos/runtime/registers.h"

namespace dos {

std::uint8_t peek8(FarPointer at);
std::uint16_t peek16(FarPointer at);  // little-endian, like every word in memory
void poke8(FarPointer at, std::uint8_t value);
void poke16(FarPointer at, std::uint16_t value);
// Copies within one segment: the offset must not wrap past 0xFFFF.
void copy_from_far(void* to, FarPointer from, std::size_t bytes);
void copy_to_far(FarPointer to, const void* from, std::size_t bytes);

}  // namespace dos
