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

}  // namespace launcher
