// DOS path text as data: the drive, whether the path starts at the drive's
// root, its components and whether it ends in a separator. Pure: nothing on
// the host is looked at; the resolver (dos_files.h) parses every path
// through it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::dos {

constexpr int drive_count = 26;

struct DosPath {
    int drive = 0;          // 1 = A:; 0 when the text names none (the current drive)
    bool absolute = false;  // starts at the drive's root
    // Non-empty and without separators; "." and ".." as written.
    std::vector<std::string> components;
    bool trailing_separator = false;
    bool operator==(const DosPath&) const = default;
};

// An optional drive letter (either case) and colon, then components
// separated by '\' or '/', runs of separators counting as one. Nullopt for
// an empty text and for a drive that is not a letter.
std::optional<DosPath> parse_dos_path(std::string_view text);

// The absolute DOS form of a drive's path, "D:\GAMES\DOOM" ("D:\" for the
// root).
std::string dos_path_text(int drive, const std::vector<std::string>& components);

}  // namespace platform::dos
