// On DOS a line reader reads only contents already read
// (platform/link/read_file.h reads files).
#include "platform/dos/dos_files.h"

namespace platform::dos {

bool LineReader::next(std::string& piece) {
    return next_from_contents(piece);
}

}  // namespace platform::dos
