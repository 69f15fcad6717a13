// `vsdos`: looks at and changes the shared machine (vectors, memory,
// interrupts), as a function over its argument list.
#pragma once

#include <string>
#include <vector>

namespace tools {

// The usage text printed after a bad command line.
const char* vsdos_usage_text();
// Gives the exit status; output goes to stdout, messages to stderr.
int vsdos_command(const std::vector<std::string>& args);

}  // namespace tools
