// A line reader over contents already read: pieces of at most max_chars,
// as fgets gives them. Both builds use it; the host also reads files.
#include "platform/dos/dos_files.h"

namespace platform::dos {

LineReader::LineReader(std::string_view contents, std::size_t max_chars)
    : contents_(contents), max_chars_(max_chars) {}

bool LineReader::next_from_contents(std::string& piece) {
    piece.clear();
    if (contents_.empty() || max_chars_ == 0)
        return false;
    std::size_t length = 0;
    while (length < contents_.size() && length < max_chars_)
        if (contents_[length++] == '\n')
            break;
    // fgets stores a NUL it reads, so the piece ends there.
    const std::string_view chunk = contents_.substr(0, length);
    piece.assign(chunk.substr(0, chunk.find('\0')));
    contents_.remove_prefix(length);
    return true;
}

}  // namespace platform::dos
