// Host path helpers that the sources of the DOS file services share; not
// for callers of dos_files.h.
#pragma once

#include <string>
#include <vector>

namespace platform::dos::detail {

// `root` and the components below it, joined with '/'.
std::string join(const std::string& root, const std::vector<std::string>& components);
// True for an existing directory (links followed).
bool is_directory(const std::string& host_path);

}  // namespace platform::dos::detail
