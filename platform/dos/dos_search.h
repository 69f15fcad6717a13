// Directory search by DOS pattern.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform::dos {

// Directory search with DOS wildcards ('*' and '?', case-insensitive) in the
// last component. Ordinary files only: no directories, no hidden files (host
// names starting with '.'). Names in byte order of their host spelling.
struct FoundFile {
    std::string name;  // host spelling of the file name
    std::uint32_t size_bytes = 0;
};
std::vector<FoundFile> find_files(std::string_view dos_pattern);

}  // namespace platform::dos
