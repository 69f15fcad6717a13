// Text read as a stream: a source of bytes (a file, a text in memory), a
// bounded window read ahead over it, and line pieces cut from that window,
// so that a reader holds a few hundred bytes of a file however long it is.
// Nothing here reaches the host; both builds compile it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/text.h"

namespace platform::dos {

// Where a stream's bytes come from.
class ByteSource {
  public:
    virtual ~ByteSource() = default;
    // Up to `count` bytes into `buffer`; fewer only at the end or on a fault.
    virtual std::size_t read_bytes(void* buffer, std::size_t count) = 0;
    // True once reading has failed.
    virtual bool read_failed() const = 0;

  protected:
    ByteSource() = default;
    ByteSource(const ByteSource&) = default;
    ByteSource& operator=(const ByteSource&) = default;
};

// The bytes of a text in memory, which the caller keeps.
class TextSource final : public ByteSource {
  public:
    explicit TextSource(std::string_view text) : text_(text) {}
    std::size_t read_bytes(void* buffer, std::size_t count) override;
    bool read_failed() const override { return false; }

  private:
    std::string_view text_;
};

// The next bytes of a source, read ahead into a buffer of a bounded size:
// window() holds at least `lookahead` bytes unless the source ends first.
class ReadAhead {
  public:
    ReadAhead(ByteSource& source, std::size_t lookahead);
    // The bytes from here on; empty at the end. Valid until the next call.
    std::string_view window();
    // Moves past `count` bytes of the window.
    void skip(std::size_t count) { start_ += count; }
    bool failed() const { return source_.read_failed(); }

  private:
    ByteSource& source_;
    std::size_t lookahead_ = 0;
    std::string buffer_;
    std::size_t start_ = 0;
    bool ended_ = false;
};

// Line pieces as base::next_line_piece cuts them (at most max_chars, up to
// and including a line end), from a source read as a stream.
class LinePieces {
  public:
    LinePieces(ByteSource& source, std::size_t max_chars,
               base::LineEnds ends = base::LineEnds::line_feed)
        : ahead_(source, max_chars + 1), max_chars_(max_chars), ends_(ends) {}
    // The next piece, valid until the next call; nullopt at the end.
    std::optional<std::string_view> next();
    // The byte after the piece last given; nullopt at the end of the source.
    std::optional<char> following() const { return following_; }
    // True when the piece last given ends its line: in a line feed, or, with
    // line_feed_or_carriage_return, in a carriage return that no line feed
    // follows (a CR LF cut between two pieces ends at its line feed).
    bool ended_line() const;
    bool failed() const { return ahead_.failed(); }

  private:
    ReadAhead ahead_;
    std::size_t max_chars_ = 0;
    base::LineEnds ends_ = base::LineEnds::line_feed;
    std::optional<char> following_;
    char last_ = '\0';  // the last byte of the piece last given
};

// Compares the parts given with the next bytes of a source, a block at a
// time, so that a new version of a file is checked against the file without
// either being held whole.
class SameBytes {
  public:
    explicit SameBytes(ByteSource& source) : source_(source) {}
    void operator()(std::string_view part);
    // True when every part matched and the source holds nothing more.
    bool same_to_the_end();

  private:
    ByteSource& source_;
    std::array<char, 512> block_{};
    bool same_ = true;
};

}  // namespace platform::dos
