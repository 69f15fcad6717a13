// Whole files through INT 21h: open, read in pieces, close.
#include <array>

#include "dos/platform/dos_calls.h"
#include "platform/link/read_file.h"

namespace platform::files {

// Gives the whole file or nothing: a read that fails midway drops the pieces already collected. An
// empty file gives an empty string, not nullopt.
std::optional<std::string> read_file(std::string_view dos_path) {
    const std::string path(dos_path);
    std::optional<dos_platform::FileHandle> file =
        dos_platform::FileHandle::open_to_read(path.c_str());
    if (!file)
        return std::nullopt;
    std::string contents;
    std::array<char, 512> buffer;
    for (;;) {
        const std::optional<std::uint16_t> got = file->read(buffer.data(), buffer.size());
        if (!got)
            return std::nullopt;
        if (*got == 0)
            return contents;
        contents.append(buffer.data(), *got);
    }
}

}  // namespace platform::files
