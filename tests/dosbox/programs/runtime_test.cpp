// The runtime under a program's ordinary use: the order of static
// construction and destruction and atexit, the heap, 64-bit division and
// the parts of the C++ library system code uses. With NOMEM it allocates
// until operator new fails; with NULLWRITE it writes to the data
// segment's offset 0 (the 32-bit image's first byte) and ends normally.
// Built for both targets.
#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "dos/runtime/clock.h"
#include "dos/runtime/far_memory.h"
#include "dos/runtime/program.h"
#include "tests/dosbox/programs/division_cases.h"
#include "tests/dosbox/programs/test_output.h"

namespace {

// Prints at both ends of its life, so the output shows the order. The name is kept as a pointer
// and must outlive the object, as a string literal does.
struct Noisy {
    explicit Noisy(const char* n) : name(n) { std::printf("construct %s\n", name); }
    ~Noisy() { std::printf("destroy %s\n", name); }
    const char* name;
};

// Statics of one source file are constructed in the order they are defined and destroyed in
// reverse, so swapping these two lines changes the expected output.
Noisy first("first");
Noisy second("second");

// Constructed at the first call, which is when its destructor joins the exit list.
Noisy& local_static() {
    static Noisy local("local");
    return local;
}

void at_exit() {
    std::printf("atexit\n");
}

dos_test::Checks checks;

bool filled_with(const unsigned char* p, std::size_t n, unsigned char value) {
    for (std::size_t i = 0; i < n; ++i)
        if (p[i] != value)
            return false;
    return true;
}

// Whatever is allocated here has to be freed before the last largest_allocation(), which must
// match the first.
void check_heap() {
    const std::size_t largest = dos_test::largest_allocation();
    checks.expect(largest > 40000, "the heap holds the data segment's free space");
    checks.expect(std::malloc(largest + 1) == nullptr, "more than the heap is refused");

    constexpr int blocks = 40;
    std::array<unsigned char*, blocks> block{};
    std::array<std::size_t, blocks> size{};
    for (int i = 0; i < blocks; ++i) {
        // Sizes run from 1 to 300 in a scattered order and are never zero: block 1 gets 38 bytes,
        // block 9 gets 34.
        size[i] = static_cast<std::size_t>(i * 37 % 300 + 1);
        block[i] = static_cast<unsigned char*>(std::malloc(size[i]));
        checks.expect(block[i] != nullptr, "small blocks are given");
        checks.expect(reinterpret_cast<std::uintptr_t>(block[i]) % 8 == 0,
                      "blocks are 8-byte aligned");
        // Each block is filled with its own index, so a write that strays into a neighbour shows
        // up in filled_with().
        std::memset(block[i], i, size[i]);
    }
    // Freeing every second block leaves holes between live ones. The new sizes differ from the
    // old: block 1 goes from 38 to 54 bytes, block 5 from 186 to 66.
    for (int i = 1; i < blocks; i += 2) std::free(block[i]);
    for (int i = 1; i < blocks; i += 2) {
        size[i] = static_cast<std::size_t>(i * 53 % 200 + 1);
        block[i] = static_cast<unsigned char*>(std::malloc(size[i]));
        std::memset(block[i], i, size[i]);
    }
    bool intact = true;
    for (int i = 0; i < blocks; ++i)
        intact = intact && filled_with(block[i], size[i], static_cast<unsigned char>(i));
    checks.expect(intact, "blocks do not overlap");

    // Block 0 is a single byte holding 0, so only that byte is compared; realloc leaves the added
    // bytes undefined.
    auto* grown = static_cast<unsigned char*>(std::realloc(block[0], 5000));
    checks.expect(grown != nullptr && filled_with(grown, size[0], 0), "realloc keeps the contents");
    block[0] = grown;
    for (unsigned char* p : block) std::free(p);
    checks.expect(dos_test::largest_allocation() == largest, "freed blocks join again");

    auto* zeros = static_cast<unsigned char*>(std::calloc(100, 3));
    checks.expect(zeros != nullptr && filled_with(zeros, 300, 0), "calloc clears");
    std::free(zeros);
    volatile std::size_t huge = 0x10000;  // not known to the compiler, which would refuse it
    // 0x10000 * 0x10000 is 2^32, which wraps to 0 in a 32-bit size_t; without an overflow check
    // calloc would hand out a tiny block.
    checks.expect(std::calloc(huge, huge) == nullptr, "calloc refuses an overflowing size");
    void* empty_a = std::malloc(0);
    void* empty_b = std::malloc(0);
    // The C standard also permits a null result here; this check holds the runtime to the stricter
    // choice.
    checks.expect(empty_a != nullptr && empty_a != empty_b, "malloc(0) gives distinct blocks");
    std::free(empty_a);
    std::free(empty_b);
    checks.group_done("heap");
}

// Two 32-bit halves of eight digits each, which must match the host test's 16-digit format:
// 0x100000002 prints as 0000000100000002.
void print_hex(std::uint64_t v) {
    std::printf(" %08lx%08lx", static_cast<unsigned long>(v >> 32),
                static_cast<unsigned long>(v & 0xFFFFFFFF));
}

// Quotients and remainders in hex, which needs no division to print.
void print_divisions() {
    // volatile: the compiler must divide at run time, through the helpers.
    for (const auto& c : division_cases::unsigned_cases) {
        volatile std::uint64_t n = c.n, d = c.d;
        std::printf("unsigned");
        print_hex(n / d);
        print_hex(n % d);
        std::printf("\n");
    }
    for (const auto& c : division_cases::signed_cases) {
        volatile std::int64_t n = c.n, d = c.d;
        std::printf("signed");
        // The cast prints negative results in two's complement: -7 / 2 gives -3, printed as
        // fffffffffffffffd, with remainder -1.
        print_hex(static_cast<std::uint64_t>(n / d));
        print_hex(static_cast<std::uint64_t>(n % d));
        std::printf("\n");
    }
}

int add_all(std::span<const int> values) {
    int sum = 0;
    for (int v : values) sum += v;
    return sum;
}

void check_library() {
    std::string text = "DOS";
    for (int i = 0; i < 20; ++i) text += "-" + std::to_string(i * -7);
    // 85 is 3 for "DOS", 2 for "-0", 3 for "--7", 13 pieces of 4 up to "--98" and 5 of 5 up to
    // "--133".
    checks.expect(text.size() == 85 && text.substr(0, 9) == "DOS-0--7-", "std::string grows");
    checks.expect(std::string_view(text).find("-133") == text.size() - 4, "std::string_view finds");

    std::vector<int> values;
    // 7919 shares no factor with 1000, so each value from 0 to 999 occurs once, out of order;
    // their sum is 499500.
    for (int i = 0; i < 1000; ++i) values.push_back((i * 7919) % 1000);
    std::sort(values.begin(), values.end());
    checks.expect(values.front() == 0 && values.back() == 999 && add_all(values) == 499500,
                  "std::vector and std::sort");

    std::array<int, 4> fixed = {4, 3, 2, 1};
    checks.expect(add_all(fixed) == 10 && *std::max_element(fixed.begin(), fixed.end()) == 4,
                  "std::array and std::span");

    // These two lines print as well, and the host test expects them before "ok library".
    auto owned = std::make_unique<Noisy>("owned");
    owned.reset();
    std::function<int(int)> twice = [offset = text.size()](int v) {
        return v * 2 + static_cast<int>(offset);
    };
    // 4 * 2 plus the captured text length of 85.
    checks.expect(twice(4) == 93, "std::function");
    std::optional<int> maybe;
    checks.expect(!maybe && maybe.value_or(5) == 5, "std::optional");

    // volatile keeps the arithmetic at run time: -2.75 truncates to -2, and 2.75 * 3 = 8.25 to 8.
    volatile double fraction = -2.75;
    checks.expect(std::trunc(fraction) == -2.0 && static_cast<int>(std::trunc(-fraction * 3)) == 8,
                  "std::trunc and conversions");

    char buffer[16];
    checks.expect(std::snprintf(buffer, sizeof buffer, "%s-%d", "x", 9) == 3 &&
                      std::strcmp(buffer, "x-9") == 0,
                  "snprintf");
    checks.group_done("library");
}

void check_clock() {
    const std::uint32_t start = dos::bios_ticks();
    const auto steady_start = std::chrono::steady_clock::now();
    std::uint32_t now = start;
    // The spin limit ends the wait if the clock stands still.
    for (std::uint32_t spins = 0; spins < 100000000 && now - start < 3; ++spins)
        now = dos::bios_ticks();
    checks.expect(now - start >= 3, "the BIOS clock ticks");
    const auto waited = std::chrono::steady_clock::now() - steady_start;
    // A BIOS tick lasts about 55 ms and the wait may begin in mid-tick, so three ticks take
    // roughly 110 to 165 ms.
    checks.expect(
        waited >= std::chrono::milliseconds(100) && waited < std::chrono::milliseconds(400),
        "steady_clock follows it");
    checks.group_done("clock");
}

}  // namespace

int main(int argc, char** argv) {
    dos_test::errors_to_output();
    const std::string_view mode = argc > 1 ? argv[1] : "";
    if (mode == "NOMEM") {
        std::vector<std::unique_ptr<char[]>> hoard;
        // The loop has no exit of its own: hoard keeps every block until an allocation fails and
        // the runtime ends the program.
        for (;;) hoard.push_back(std::make_unique<char[]>(1000));
    }
    if (mode == "NULLWRITE") {
#ifdef VS_DOS32
        // The image's first byte, where the flat segments start.
        volatile char* volatile image_start = nullptr;
        *image_start = 0x55;
#else
        // The offset comes first in a FarPointer, then the segment.
        dos::poke8({0, dos::data_segment()}, 0x55);
#endif
        return 0;
    }
    std::printf("main\n");
    // Must come before std::atexit: exit functions run in reverse order of registration, so
    // "atexit" is printed ahead of "destroy local".
    local_static();
    std::atexit(at_exit);
    check_heap();
    print_divisions();
    check_library();
    check_clock();
    return checks.status();
}
