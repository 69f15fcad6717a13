// The machine's two commands, `vsdos` (inspection) and `mousedrv` (the
// resident driver), as functions over their argument lists, so that their
// mains stay one line and tests can reach their parsing.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace machine {

// A command-line number: decimal, or 0x followed by hexadecimal digits, with
// an optional leading '-'; nullopt for anything else or beyond 32 bits.
std::optional<std::int64_t> parse_number(std::string_view text);

// Each gives the process exit status; output goes to stdout, messages to stderr.
int vsdos_command(const std::vector<std::string>& args);
int mousedrv_command(const std::vector<std::string>& args);

}  // namespace machine
