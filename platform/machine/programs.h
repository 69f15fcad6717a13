// Child programs and program replacement on the machine.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::machine {

// Starts `program` (element 0 of `args`, looked up in the current directory
// only; without extension .COM, .EXE, .BAT are tried in that order) and waits
// for it, serving this process's interrupt entries meanwhile. A termination
// signal received while waiting is passed to the child. Gives the child's exit
// status, or nullopt when it could not be started at all.
std::optional<int> run_child(const std::vector<std::string>& args);

// Replaces this process with `args[0]`. A name without a directory is looked
// for beside the running program first, then in the current directory, then
// along PATH. Returns only on failure, with the reason (the failure of a file
// that was found, else PATH's).
std::string replace_program(const std::vector<std::string>& args);

// The termination signal that arrived while waiting for a child, 0 if none.
int pending_termination_signal();

}  // namespace platform::machine
