#include "dos/runtime/clock.h"

#include <chrono>

#include "dos/runtime/far_memory.h"
#include "dos/runtime/runtime_internal.h"

namespace dos {
namespace {

// The tick count when the program started (a static constructor).
const std::uint32_t start_ticks = bios_ticks();

}  // namespace

std::uint32_t bios_ticks() {
    vs::let_interrupts_run();
    // Two reads of the same value: the timer interrupt did not change the
    // count between its two words.
    for (;;) {
        const std::uint32_t low = peek16({0x6C, 0x40});
        const std::uint32_t high = peek16({0x6E, 0x40});
        if (peek16({0x6C, 0x40}) == low)
            return high << 16 | low;
    }
}

std::uint32_t elapsed_ms() {
    const std::uint32_t now = bios_ticks();
    const std::uint32_t ticks =
        now >= start_ticks ? now - start_ticks : now + ticks_per_day - start_ticks;
    // 65536 / 1193182 s a tick; the product fits in 64 bits.
    return static_cast<std::uint32_t>(std::uint64_t{ticks} * 65536000u / 1193182u);
}

}  // namespace dos

// std::chrono::steady_clock counts from the program's start, in the BIOS
// clock's steps.
std::chrono::steady_clock::time_point std::chrono::steady_clock::now() noexcept {
    return time_point(std::chrono::milliseconds(dos::elapsed_ms()));
}
