// The machine's two commands, `vsdos` (inspection) and `mousedrv` (the
// resident driver), as functions over their argument lists, so that their
// mains stay one line and tests can reach their parsing.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::machine {

// A command-line number: decimal, or 0x followed by hexadecimal digits, with
// an optional leading '-'; nullopt for anything else or beyond 32 bits.
std::optional<std::int64_t> parse_number(std::string_view text);

// The host controller side of `mousedrv`, which a program linking a joystick
// layer provides; without it, `--source joystick` and `joysticks` report that
// this build has no controller support.
struct JoystickCommands {
    int (*list)() = nullptr;  // `mousedrv joysticks`: prints the controllers found
    // The resident source process for a --source value; reports one line on
    // `ready_fd` ("ok TEXT" or "error TEXT") once it serves or has failed.
    int (*serve)(const std::string& source, int ready_fd) = nullptr;
    // `mousedrv watch` with the whole command line.
    int (*watch)(const std::vector<std::string>& args) = nullptr;
};
void set_joystick_commands(const JoystickCommands& commands);

// The usage texts the commands print after a bad command line.
const char* vsdos_usage_text();
const char* mousedrv_usage_text();

// Each gives the process exit status; output goes to stdout, messages to stderr.
int vsdos_command(const std::vector<std::string>& args);
int mousedrv_command(const std::vector<std::string>& args);

}  // namespace platform::machine
