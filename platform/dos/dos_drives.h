// DOS drives and paths over the host file system: resolving a DOS path,
// the current drive and directory, the environment.
//
// Path rule: a DOS path is an optional drive letter and colon, then components
// separated by '\' or '/'. Every component is resolved case-insensitively
// against the host directory: an exact match wins, otherwise the first host
// name (in byte order) that equals the component ignoring ASCII case.
// Drive X: is the host directory named by VSDOS_DRIVE_X; C: defaults to "/".
// A drive with no mapping is invalid. A path without drive uses the current
// drive; a relative path starts at that drive's current directory.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform::dos {

// Host path of an existing file or directory, resolved as above.
std::optional<std::string> resolve(std::string_view dos_path);
// Host path for creating a file: the directory part must exist (resolved as
// above); an existing last component is matched case-insensitively, a new one
// keeps the spelling given.
std::optional<std::string> resolve_for_create(std::string_view dos_path);
// Why resolve_for_create gave no host path: the directory the file would be
// in is not there (a component is missing or is a file, the drive has no
// mapping, the text is no path), or the path names an existing directory
// instead of a file in one (it ends in a separator, ".", ".." or the drive).
enum class CreateRefusal : std::uint8_t { no_directory, names_a_directory };
std::optional<std::string> resolve_for_create(std::string_view dos_path, CreateRefusal& refusal);

// DOS path ("D:\GAMES\DOOM.INI") of a host path, on the drive whose host
// directory holds it most closely; nullopt when no drive holds it.
std::optional<std::string> dos_path_of(std::string_view host_path);
// Full path of the running program (from /proc/self/exe) in DOS form. When
// no drive holds it, its directory becomes the last unmapped drive (Z: down
// to D:) for this process and its children; the host path when none is free.
std::string running_program_path();

// Current drive, numbered from 1 for A:. Starts as the drive whose host
// directory holds the host working directory (C: when none does).
int current_drive();
// Makes drive `drive` (1 = A:) current; false for a drive with no mapping.
bool set_current_drive(int drive);
// Current directory of a drive (0 = current drive) in DOS form, "C:\GAMES".
std::optional<std::string> current_directory(int drive = 0);
// Changes the current directory of the drive named in the path (or of the
// current drive); does not change the current drive. False when not found.
bool change_directory(std::string_view dos_path);

// Forgets the current drive and the other drives' current directories, so
// that the next call starts over from the host working directory and the
// drive mappings in the environment (for tests that change them).
void reset_state();

// Environment variable; nullopt when unset.
std::optional<std::string> get_env(std::string_view name);

}  // namespace platform::dos
