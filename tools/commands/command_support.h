// What the `vsdos` and `mousedrv` commands share: their statuses, their
// message lines and the checks of their numbers.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/machine/machine.h"

namespace tools::commands {

constexpr int status_usage = 2;
constexpr int status_failed = 1;

// "PROGRAM: MESSAGE" on standard error; gives `status`.
int fail(const char* program, const std::string& message, int status = status_failed);
// The machine, or nullptr after saying on standard error why it cannot be used.
platform::machine::Machine* open_machine(const char* program);
// A command-line number from `low` to `high`.
std::optional<std::int64_t> number_in(std::string_view text, std::int64_t low, std::int64_t high);

}  // namespace tools::commands
