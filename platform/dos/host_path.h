// Host path helpers that the sources of the DOS file services share; not
// for callers of dos_files.h.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform::dos::detail {

// `root` and the components below it, joined with '/'.
std::string join(const std::string& root, const std::vector<std::string>& components);
// True for an existing directory (links followed).
bool is_directory(const std::string& host_path);

// What real_path does with a component that does not exist.
enum class MissingTail : std::uint8_t {
    refused,  // the path has no real form: nullopt
    kept,     // it and what follows are kept as written, normalised
};

// The absolute form of `host_path` with every symbolic link resolved and no
// ".", ".." or repeated '/' left, as realpath gives it (with
// MissingTail::kept, as std::filesystem::weakly_canonical gives it). Only a
// component that lstat shows to be a link is read as one, so that a path
// without links costs one lstat per component and no failing call, where
// realpath tries every component as a link. Nullopt when a link cannot be
// read, links nest too deep, or (refused) a component is missing.
std::optional<std::string> real_path(const std::string& host_path, MissingTail missing);

}  // namespace platform::dos::detail
