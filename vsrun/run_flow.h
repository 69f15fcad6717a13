// vsrun's main flow: settings, device check, vector, the game as a child,
// restore, debug table.
#pragma once

#include <string>
#include <vector>

#include "vsrun/run_handler.h"

namespace vsrun {

inline constexpr int exit_ok = 0;
inline constexpr int exit_error = 1;

// Runs vsrun with its whole argument vector (element 0 is the program) and
// gives its exit status. `clock` stamps the debug records.
int run_vsrun(const std::vector<std::string>& args, Clock& clock);

}  // namespace vsrun
