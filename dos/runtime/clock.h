// The BIOS clock: ticks of 65536 / 1193182 s (about 54.9 ms) since midnight.
#pragma once

#include <cstdint>

namespace dos {

inline constexpr std::uint32_t ticks_per_day = 0x1800B0;

std::uint32_t bios_ticks();  // the count at 0040:006C
// Milliseconds since the program started, across one midnight; also what
// std::chrono::steady_clock::now() gives.
std::uint32_t elapsed_ms();

}  // namespace dos
