// The launcher's console texts: banner and usage.
#pragma once

namespace launcher {

constexpr const char* launcher_version = "2.3";

// Messages 1001 (with the version) and 1002, each on a line of its own.
void print_banner();
// The usage text: messages 1070 to 1073 and the selectable game names.
void print_usage();

}  // namespace launcher
