// The one mathematical function system code calls (std::trunc); the x87
// does the rest of floating point inline.
#include <cmath>
#include <cstdint>

extern "C" double trunc(double x) noexcept {
    std::uint16_t control;
    asm volatile("fnstcw %0" : "=m"(control));
    const auto toward_zero = static_cast<std::uint16_t>(control | 0x0C00);
    asm volatile("fldcw %1\n\tfrndint\n\tfldcw %2" : "+t"(x) : "m"(toward_zero), "m"(control));
    return x;
}
