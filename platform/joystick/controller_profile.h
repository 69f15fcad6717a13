// A controller's profile: the [HostJoystick] keys of that one controller, in
// a section of mousedrv.ini named for it, and writing one there with the
// rest of the file kept as it is.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/byte_stream.h"
#include "platform/dos/file_failures.h"
#include "platform/joystick/joystick_mapping.h"

namespace platform::joystick {

// The header of a controller's profile: "[HostJoystick:<guid>]" for the
// first connected controller with that GUID, "[HostJoystick:<guid>/N]" for
// the Nth (N = 2, 3, ... in SDL's device order), so that identical
// controllers keep profiles of their own. `guid` is as ControllerInfo::guid
// and `mousedrv joysticks` give it: 32 lower-case hexadecimal digits.
std::string profile_section_name(std::string_view guid, int instance);

// Which of the controllers with its GUID the one at `position` of `guids`
// (the connected controllers' GUIDs in SDL's device order) is: 1 for the
// first, 2 for the second, ...; 1 when `position` is past the end.
int profile_instance(const std::vector<std::string>& guids, std::size_t position);

struct Profile {
    std::string header;           // profile_section_name's
    std::string controller_name;  // the comment line after the header
    Section keys;                 // in the order they are written
};

// The section's lines as written, without their line ends.
std::vector<std::string> profile_lines(const Profile& profile);

// mousedrv.ini read from `source` with the profile in place, given to `put`
// a part at a time: the first section with the profile's header (up to its
// first blank line or the next section's header) replaced, else the
// profile added at the end after a blank line. Every other byte is kept; a
// line feed, CR LF or a carriage return alone ends a line, and the profile
// takes the line end of the file's first line (CR LF in a file without
// one). False when reading failed part way.
bool rewrite_with_profile(platform::dos::ByteSource& source, const Profile& profile,
                          const platform::dos::PutPart& put);
// The same over a whole text.
std::string text_with_profile(std::string_view contents, const Profile& profile);

// Puts the profile into "%CMOUSE%\mousedrv.ini" (a new file when there is
// none), read and written as streams; a file that would not change is not
// written. The failure (its DOS path and why) when it could not be written.
std::optional<platform::dos::FileFailure> write_profile(const Profile& profile);

}  // namespace platform::joystick
