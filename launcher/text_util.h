// Small text helpers shared by the launcher's readers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace launcher {

bool equals_ignoring_case(std::string_view a, std::string_view b);

// A decimal number as the DOS runtime reads it: an optional sign, then
// digits up to the first other character; no digits give 0. The result is
// the value cut to 16 bits, however many digits there are.
std::int16_t parse_decimal16(std::string_view text);

// Copies `text` into a zero-terminated buffer of `capacity` bytes, cutting it
// at capacity - 1 characters.
void copy_bounded(std::string_view text, char* buffer, std::size_t capacity);

// A catalogue text used as a format: each "%s" takes `value`, "%%" gives
// "%", and any other directive is printed as it stands, so a translated
// text can never make printf read arguments that are not there.
std::string fill_text(std::string_view format, std::string_view value);

}  // namespace launcher
