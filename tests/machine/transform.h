// The frame transform the test handlers apply, so that callers can check
// every register that comes back.
#pragma once

#include <cstdint>

#include "platform/machine/machine.h"

namespace machine_test {

constexpr std::uint16_t slow_call = 0xDEAD;   // AX that makes the handler take 2 s
constexpr std::uint16_t stuck_call = 0xDEAF;  // AX that makes the handler never return

inline platform::machine::Registers transform(platform::machine::Registers in, std::uint16_t tag) {
    platform::machine::Registers out = in;
    out.ax = static_cast<std::uint16_t>(in.ax + 1);
    out.bx = static_cast<std::uint16_t>(in.bx ^ tag);
    out.cx = static_cast<std::uint16_t>(~in.cx);
    out.dx = static_cast<std::uint16_t>(in.dx + in.si);
    out.si = in.di;
    out.di = in.si;
    out.bp = static_cast<std::uint16_t>(in.bp * 3);
    out.ds = tag;
    out.flags = static_cast<std::uint16_t>(in.flags | 1);
    return out;  // ES comes back unchanged
}

inline platform::machine::Registers frame_for(int i) {
    const auto n = static_cast<std::uint32_t>(i);
    auto word = [&](std::uint32_t k) { return static_cast<std::uint16_t>((n * k + k) & 0xFFFF); };
    return {word(1),  word(7),  word(13), word(17), word(19),
            word(23), word(29), word(31), word(37), word(41)};
}

}  // namespace machine_test
