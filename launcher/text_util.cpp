/*
 * Compares, parses and copies short texts without using the locale or allocating memory.
 */
#include "launcher/text_util.h"

#include <cstring>

namespace launcher {

namespace {

// Changes A to Z only; other characters, accented letters included, must match exactly.
char lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

bool equals_ignoring_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lower(a[i]) != lower(b[i])) {
            return false;
        }
    }
    return true;
}

std::int16_t parse_decimal16(std::string_view text) {
    std::size_t pos = 0;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '-' || text[pos] == '+')) {
        negative = text[pos] == '-';
        ++pos;
    }
    // Modulo 2^16 all the way, so any number of digits gives the value cut
    // to 16 bits without overflow.
    std::uint32_t value = 0;
    for (; pos < text.size() && text[pos] >= '0' && text[pos] <= '9'; ++pos) {
        // For "70000" the value goes 7, 70, 700, 7000, then 70000 cut to 4464.
        value = (value * 10u + static_cast<std::uint32_t>(text[pos] - '0')) & 0xFFFFu;
    }
    if (negative) {
        // Two's complement in 16 bits: "-5" becomes 65531, which the final cast turns into -5. The
        // mask brings "-0" back to 0.
        value = (0x10000u - value) & 0xFFFFu;
    }
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(value));
}

void copy_bounded(std::string_view text, char* buffer, std::size_t capacity) {
    if (capacity == 0) {
        return;
    }
    // Capacity is at least 1 here, so the subtraction cannot wrap and one byte is left for the
    // zero.
    const std::size_t length = text.size() < capacity - 1 ? text.size() : capacity - 1;
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
}

}  // namespace launcher
