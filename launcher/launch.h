// vslaunch's main flow: from the command line to the game's end.
#pragma once

#include <string>
#include <vector>

namespace launcher {

constexpr int exit_ok = 0;
constexpr int exit_error = 1;

// Runs the launcher with its argument vector (args[0] the program) and gives
// its exit status: 0 after the game ran and after the usage text, 1 after
// every error end, 128 + the signal when a termination signal ended the wait.
int run_launcher(const std::vector<std::string>& args);

}  // namespace launcher
