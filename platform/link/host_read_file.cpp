/*
 * Reads a whole file by its DOS path, or gives nullopt when it cannot be opened.
 */
#include "platform/dos/dos_files.h"
#include "platform/link/read_file.h"

namespace platform::files {

std::optional<std::string> read_file(std::string_view dos_path) {
    auto file = dos::File::open(dos_path, dos::File::Mode::read);
    if (!file)
        return std::nullopt;
    return file->read_all();
}

}  // namespace platform::files
