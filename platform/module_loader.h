// The suite's modules: the parts a program takes in only when it is asked
// for what needs them (SDL's controller support, for one), installed in
// lib/vsuite below the prefix and found from the running program's own
// place, so that an installed tree works wherever it lies.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The path of the module `name`: in lib/vsuite as reached from the folder of
// the running program once installed (bin/../lib/vsuite), else beside the
// program (the build tree). Empty, with `error` saying where it was looked
// for, when it is in neither.
std::string find_module(std::string_view name, std::string& error);

// Runs the module program at `path` with `args` (args[0] included) in place
// of this process: the same pid, files, terminal and signals. Returns only
// when it cannot, with the reason.
std::string run_module_in_place(const std::string& path, const std::vector<std::string>& args);

}  // namespace platform
