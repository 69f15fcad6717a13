/*
 * Lets the commands report errors under their own name, open the machine and read numbers within
 * bounds.
 */
#include "tools/commands/command_support.h"

#include <cstdio>

#include "base/text.h"

namespace tools::commands {

int fail(const char* program, const std::string& message, int status) {
    std::fprintf(stderr, "%s: %s\n", program, message.c_str());
    return status;
}

platform::machine::Machine* open_machine(const char* program) {
    std::string error;
    platform::machine::Machine* m = platform::machine::Machine::open(error);
    if (m == nullptr)
        std::fprintf(stderr, "%s: %s\n", program, error.c_str());
    return m;
}

std::optional<std::int64_t> number_in(std::string_view text, std::int64_t low, std::int64_t high) {
    auto value = base::parse_number(text);
    // Both bounds are allowed values; text that is no number and a number out of range give the
    // same empty result.
    if (!value || *value < low || *value > high)
        return std::nullopt;
    return value;
}

}  // namespace tools::commands
