// Text read as a stream, and the line reader over it: pieces of at most
// max_chars, as fgets gives them. Both builds use it; the host also reads
// files through it.
#include <algorithm>
#include <cstring>

#include "platform/dos/byte_stream.h"
#include "platform/dos/dos_files.h"

namespace platform::dos {

namespace {

// What a refill asks the source for beyond the lookahead, so that a long
// stream is read in blocks rather than a piece at a time.
constexpr std::size_t read_block_bytes = 512;

}  // namespace

std::size_t TextSource::read_bytes(void* buffer, std::size_t count) {
    const std::size_t taken = std::min(count, text_.size());
    if (taken > 0)
        std::memcpy(buffer, text_.data(), taken);
    text_.remove_prefix(taken);
    return taken;
}

ReadAhead::ReadAhead(ByteSource& source, std::size_t lookahead)
    : source_(source), lookahead_(lookahead) {}

std::string_view ReadAhead::window() {
    if (!ended_ && buffer_.size() - start_ < lookahead_) {
        buffer_.erase(0, start_);
        start_ = 0;
        const std::size_t held = buffer_.size();
        buffer_.resize(lookahead_ + read_block_bytes);
        std::size_t filled = held;
        while (filled < lookahead_) {
            const std::size_t got = source_.read_bytes(&buffer_[filled], buffer_.size() - filled);
            filled += got;
            if (got == 0 || source_.read_failed()) {
                ended_ = true;
                break;
            }
        }
        buffer_.resize(filled);
    }
    return std::string_view(buffer_).substr(start_);
}

std::optional<std::string_view> LinePieces::next() {
    const std::string_view window = ahead_.window();
    if (window.empty() || max_chars_ == 0) {
        following_.reset();
        last_ = '\0';
        return std::nullopt;
    }
    std::size_t length = 0;
    const std::string_view piece = base::next_line_piece(window, length, max_chars_, ends_);
    following_ = length < window.size() ? std::optional<char>(window[length]) : std::nullopt;
    last_ = piece.empty() ? '\0' : piece.back();
    ahead_.skip(length);
    return piece;
}

bool LinePieces::ended_line() const {
    if (last_ == '\n')
        return true;
    return ends_ == base::LineEnds::line_feed_or_carriage_return && last_ == '\r' &&
           following_ != '\n';
}

void SameBytes::operator()(std::string_view part) {
    while (same_ && !part.empty()) {
        const std::size_t count = std::min(part.size(), block_.size());
        same_ = source_.read_bytes(block_.data(), count) == count &&
                std::equal(part.begin(), part.begin() + count, block_.begin());
        part.remove_prefix(count);
    }
}

bool SameBytes::same_to_the_end() {
    return same_ && source_.read_bytes(block_.data(), 1) == 0 && !source_.read_failed();
}

LineReader::LineReader(ByteSource& source, std::size_t max_chars) : pieces_(source, max_chars) {}

LineReader::LineReader(std::string_view contents, std::size_t max_chars)
    : text_(std::make_unique<TextSource>(contents)), pieces_(*text_, max_chars) {}

bool LineReader::next(std::string& piece) {
    const std::optional<std::string_view> read = pieces_.next();
    if (!read) {
        piece.clear();
        return false;
    }
    // fgets stores a NUL it reads, so the piece ends there.
    piece.assign(read->substr(0, read->find('\0')));
    return true;
}

}  // namespace platform::dos
