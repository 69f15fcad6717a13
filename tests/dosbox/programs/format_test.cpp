// Prints every printf case through printf and through a small snprintf
// buffer, one line each: printf's output | its count | the cut-off text |
// snprintf's count.
#include <cstdio>

#include "tests/dosbox/programs/format_cases.h"

namespace {

constexpr std::size_t small_buffer = 8;

}  // namespace

int main() {
    for (const auto& c : format_cases::cases) {
        const int printed = format_cases::apply(
            c, [](const char* format, auto... args) { return std::printf(format, args...); });
        char cut[small_buffer];
        const int counted = format_cases::apply(c, [&cut](const char* format, auto... args) {
            return std::snprintf(cut, sizeof cut, format, args...);
        });
        std::printf("|%d|%s|%d\n", printed, cut, counted);
    }
    return 0;
}
