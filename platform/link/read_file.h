// A whole file read by its DOS path: the one file service the settings
// readers need, offered by the host and the DOS build alike.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform::files {

// The file's bytes as they are (no line-end translation); nullopt when it
// cannot be opened (no such file, a directory, a device) or read.
std::optional<std::string> read_file(std::string_view dos_path);

}  // namespace platform::files
