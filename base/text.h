// ASCII text helpers: DOS names, settings keys and options compare without
// regard to case, whatever the host's locale.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

namespace base {

constexpr char ascii_lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

constexpr char ascii_upper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// `text` with its ASCII capitals made small; other bytes stay.
inline std::string lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = ascii_lower(c);
    return out;
}

constexpr bool equals_ignoring_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (ascii_lower(a[i]) != ascii_lower(b[i]))
            return false;
    return true;
}

// The value of a hexadecimal digit of either case; -1 for any other character.
constexpr int hex_digit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// A command-line number: decimal, or 0x followed by hexadecimal digits, with
// an optional leading '-'; nullopt for anything else or beyond 32 bits.
inline std::optional<std::int64_t> parse_number(std::string_view text) {
    bool negative = false;
    if (!text.empty() && text[0] == '-') {
        negative = true;
        text.remove_prefix(1);
    }
    int radix = 10;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        radix = 16;
        text.remove_prefix(2);
    }
    if (text.empty() || text.size() > 10)
        return std::nullopt;
    std::int64_t value = 0;
    for (char c : text) {
        const int digit = hex_digit(c);
        if (digit < 0 || digit >= radix)
            return std::nullopt;
        value = value * radix + digit;
    }
    if (value > 0xFFFFFFFFLL)
        return std::nullopt;
    return negative ? -value : value;
}

// `text` without leading and trailing whitespace.
constexpr std::string_view trim_blanks(std::string_view text) {
    constexpr std::string_view blanks = " \t\r\n\v\f";
    const auto first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}

// A decimal number as the DOS runtime reads it: an optional sign, then
// digits up to the first other character; no digits give 0. The result is
// the value cut to 16 bits, however many digits there are.
constexpr std::int16_t parse_decimal16(std::string_view text) {
    std::size_t pos = 0;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '-' || text[pos] == '+')) {
        negative = text[pos] == '-';
        ++pos;
    }
    // Modulo 2^16 all the way, so any number of digits gives the value cut
    // to 16 bits without overflow.
    std::uint32_t value = 0;
    for (; pos < text.size() && text[pos] >= '0' && text[pos] <= '9'; ++pos)
        value = (value * 10u + static_cast<std::uint32_t>(text[pos] - '0')) & 0xFFFFu;
    if (negative)
        value = (0x10000u - value) & 0xFFFFu;
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(value));
}

// True when parse_decimal16 finds digits in `text`: an optional sign, then a
// digit.
constexpr bool has_decimal_digits(std::string_view text) {
    const std::size_t first = !text.empty() && (text[0] == '-' || text[0] == '+') ? 1 : 0;
    return first < text.size() && text[first] >= '0' && text[first] <= '9';
}

// Copies `text` into a zero-terminated buffer of `capacity` bytes, cutting it
// at capacity - 1 characters.
inline void copy_bounded(std::string_view text, char* buffer, std::size_t capacity) {
    if (capacity == 0)
        return;
    const std::size_t length = text.size() < capacity - 1 ? text.size() : capacity - 1;
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
}

// What ends a line for next_line_piece.
enum class LineEnds : std::uint8_t {
    line_feed,  // a line feed (so CR LF too, its CR staying in the piece)
    // a line feed, CR LF, or a carriage return that no line feed follows
    line_feed_or_carriage_return,
};

// The piece of `text` from `pos` up to and including the next line end, at
// most `max_chars` characters, as a line buffer of max_chars + 1 bytes takes
// a longer line in several pieces; `pos` moves past it. NUL bytes stay in
// the piece. Only the piece's own characters are looked at, so splitting a
// text takes time in proportion to its length.
inline std::string_view next_line_piece(std::string_view text, std::size_t& pos,
                                        std::size_t max_chars,
                                        LineEnds ends = LineEnds::line_feed) {
    const std::size_t start = pos;
    const std::string_view window = text.substr(start, max_chars);
    std::size_t length = window.size();
    const std::size_t end =
        window.find_first_of(ends == LineEnds::line_feed ? std::string_view("\n") : "\r\n");
    if (end != std::string_view::npos) {
        length = end + 1;
        // A CR LF ends at its line feed, when the piece still has room for it.
        if (window[end] == '\r' && length < window.size() && window[length] == '\n')
            ++length;
    }
    pos = start + length;
    return window.substr(0, length);
}

// The line end that `text` ends in: CR LF, a line feed or a carriage
// return; empty when it ends in none.
constexpr std::string_view trailing_line_end(std::string_view text) {
    if (text.size() >= 2 && text.substr(text.size() - 2) == "\r\n")
        return text.substr(text.size() - 2);
    if (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        return text.substr(text.size() - 1);
    return {};
}

// `text` without the line end it ends in.
constexpr std::string_view without_line_end(std::string_view text) {
    return text.substr(0, text.size() - trailing_line_end(text).size());
}

}  // namespace base
