// The helpers GCC calls for 64-bit division and bit counts on an i386:
// libgcc's own are 32-bit code and cannot be linked into 16-bit programs.
// Division shifts and subtracts, with one 32-bit division when both
// numbers fit in 32 bits; nothing here divides 64-bit numbers itself.
#include <cstdint>

#include "dos/runtime/runtime_internal.h"

namespace {

using U64 = std::uint64_t;

int leading_zeros(U64 v) {
    const auto high = static_cast<std::uint32_t>(v >> 32);
    return high != 0 ? __builtin_clz(high) : 32 + __builtin_clz(static_cast<std::uint32_t>(v));
}

U64 divide(U64 n, U64 d, U64* remainder) {
    if (d == 0)
        vs::fatal_error("Divide error");
    if ((n >> 32) == 0 && (d >> 32) == 0) {
        const auto n32 = static_cast<std::uint32_t>(n);
        const auto d32 = static_cast<std::uint32_t>(d);
        *remainder = n32 % d32;
        return n32 / d32;
    }
    U64 quotient = 0;
    if (n >= d) {
        int shift = leading_zeros(d) - leading_zeros(n);
        d <<= shift;
        for (; shift >= 0; --shift, d >>= 1) {
            quotient <<= 1;
            if (n >= d) {
                n -= d;
                quotient |= 1;
            }
        }
    }
    *remainder = n;
    return quotient;
}

U64 magnitude(std::int64_t v) {
    return v < 0 ? 0 - static_cast<U64>(v) : static_cast<U64>(v);
}

// Signed results truncate toward zero; the remainder takes the dividend's sign.
std::int64_t with_sign(U64 v, bool negative) {
    return static_cast<std::int64_t>(negative ? 0 - v : v);
}

}  // namespace

extern "C" {

U64 __udivdi3(U64 n, U64 d) {
    U64 r;
    return divide(n, d, &r);
}

U64 __umoddi3(U64 n, U64 d) {
    U64 r;
    divide(n, d, &r);
    return r;
}

U64 __udivmoddi4(U64 n, U64 d, U64* r) {
    U64 ignored;
    return divide(n, d, r != nullptr ? r : &ignored);
}

std::int64_t __divdi3(std::int64_t n, std::int64_t d) {
    U64 r;
    return with_sign(divide(magnitude(n), magnitude(d), &r), (n < 0) != (d < 0));
}

std::int64_t __moddi3(std::int64_t n, std::int64_t d) {
    U64 r;
    divide(magnitude(n), magnitude(d), &r);
    return with_sign(r, n < 0);
}

std::int64_t __divmoddi4(std::int64_t n, std::int64_t d, std::int64_t* r) {
    U64 ur;
    const std::int64_t q = with_sign(divide(magnitude(n), magnitude(d), &ur), (n < 0) != (d < 0));
    if (r != nullptr)
        *r = with_sign(ur, n < 0);
    return q;
}

int __popcountsi2(std::uint32_t v) {
    int n = 0;
    for (; v != 0; v &= v - 1) ++n;
    return n;
}

int __popcountdi2(U64 v) {
    return __popcountsi2(static_cast<std::uint32_t>(v)) +
           __popcountsi2(static_cast<std::uint32_t>(v >> 32));
}

}  // extern "C"
