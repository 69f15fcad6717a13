/*
 * Finds ordinary files on the host by DOS pattern. find_files splits the pattern into a directory
 * and a last component, resolves the directory to a host path and tests each entry's name with
 * dos_name_match, which relies on wildcard_match. Wildcards count in the last component alone. A
 * directory that does not resolve or open gives an empty result, as no match does.
 */
#include "platform/dos/dos_search.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>

#include "base/text.h"
#include "platform/dos/dos_drives.h"
#include "platform/dos/host_path.h"
#include "platform/unique_fd.h"

namespace platform::dos {
namespace {

using base::ascii_lower;
using detail::join;

// DOS wildcards: '*' any run of characters, '?' any one, case ignored.
bool wildcard_match(std::string_view pattern, std::string_view name) {
    std::size_t p = 0;
    std::size_t n = 0;
    // The last '*' seen is remembered, and on a mismatch it takes in one more character and
    // matching resumes behind it. "*AB" on "AAB": the first A matches, B fails against the second
    // A, so the star takes one A and "AB" fits the rest.
    std::size_t star = std::string_view::npos;
    std::size_t star_name = 0;
    while (n < name.size()) {
        if (p < pattern.size() &&
            (pattern[p] == '?' || ascii_lower(pattern[p]) == ascii_lower(name[n]))) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            star_name = n;
        } else if (star != std::string_view::npos) {
            p = star + 1;
            n = ++star_name;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

// As on DOS, "NAME.*" also finds a file NAME without extension.
bool dos_name_match(std::string_view pattern, std::string_view name) {
    if (wildcard_match(pattern, name))
        return true;
    // The name must have no dot at all, so "A.B.*" does not find "A.B".
    if (pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*" &&
        name.find('.') == std::string_view::npos)
        return wildcard_match(pattern.substr(0, pattern.size() - 2), name);
    return false;
}
}  // namespace

std::vector<FoundFile> find_files(std::string_view dos_pattern) {
    std::size_t split = dos_pattern.find_last_of("\\/");
    std::string_view name_pattern = dos_pattern;
    std::string directory_part;
    if (split != std::string_view::npos) {
        // The separator stays with the directory: for "\X.TXT" this gives "\", the root, where an
        // empty part would mean the current directory.
        directory_part = std::string(dos_pattern.substr(0, split + 1));
        name_pattern = dos_pattern.substr(split + 1);
    } else if (dos_pattern.size() >= 2 && dos_pattern[1] == ':') {
        directory_part = std::string(dos_pattern.substr(0, 2));
        name_pattern = dos_pattern.substr(2);
    }
    if (name_pattern.empty())
        return {};
    std::optional<std::string> directory =
        directory_part.empty() ? resolve(".") : resolve(directory_part);
    if (!directory)
        return {};
    std::vector<FoundFile> found;
    const UniqueDir dir(::opendir(directory->c_str()));
    if (!dir)
        return {};
    while (const dirent* entry = ::readdir(dir.get())) {
        std::string_view name = entry->d_name;
        if (name.empty() || name.front() == '.' || !dos_name_match(name_pattern, name))
            continue;
        struct stat info {};
        // stat follows links, so a link to an ordinary file counts; an entry that has vanished
        // since readdir is skipped.
        if (::stat(join(*directory, {std::string(name)}).c_str(), &info) != 0 ||
            !S_ISREG(info.st_mode))
            continue;
        // Sizes over 32 bits are capped, since a plain cast would turn 4 GiB into 0.
        auto size = static_cast<std::uint64_t>(info.st_size);
        found.push_back({std::string(name),
                         static_cast<std::uint32_t>(std::min<std::uint64_t>(size, 0xFFFFFFFFu))});
    }
    std::sort(found.begin(), found.end(),
              [](const FoundFile& a, const FoundFile& b) { return a.name < b.name; });
    return found;
}

}  // namespace platform::dos
