// `mousedrv`: loads, inspects and unloads the resident driver stand-in and
// its controller source, as a function over its argument list.
#pragma once

#include <string>
#include <vector>

namespace tools {

// The usage text printed after a bad command line.
const char* mousedrv_usage_text();
// Gives the exit status; output goes to stdout, messages to stderr.
int mousedrv_command(const std::vector<std::string>& args);

}  // namespace tools
