// 64-bit divisions RUNTIME.EXE computes in DOSBox with the runtime's
// helpers and the host test computes natively.
#pragma once

#include <cstdint>

namespace division_cases {

struct Unsigned {
    std::uint64_t n, d;
};
struct Signed {
    std::int64_t n, d;
};

inline constexpr Unsigned unsigned_cases[] = {
    {0, 1},
    {5, 7},
    {0xFFFFFFFF, 0x10},
    {0x123456789ABCDEF0, 0x1234},
    {0x123456789ABCDEF0, 0x123456789},
    {0xFFFFFFFFFFFFFFFF, 1},
    {0xFFFFFFFFFFFFFFFF, 0xFFFFFFFFFFFFFFFF},
    {0xFFFFFFFFFFFFFFFF, 0x100000000},
    {0x8000000000000000, 3},
    {0x8000000000000000, 0x8000000000000001},
    {998244353ull * 1000000007ull + 12345, 1000000007},
    {1000000, 0xFFFFFFFFFFFF},
};

inline constexpr Signed signed_cases[] = {
    {-7, 2},
    {7, -2},
    {-7, -2},
    {-9223372036854775807 - 1, 1},
    {-9223372036854775807 - 1, 7},
    {9223372036854775807, -0x100000000},
    {-1, 9223372036854775807},
    {-1234567890123, 1000},
};

}  // namespace division_cases
