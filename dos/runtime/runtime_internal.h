// What the runtime's parts share among themselves.
#pragma once

#include <cstddef>

namespace vs {

// Writes to handle 1 or 2 through stdout's or stderr's buffer.
void write_standard(int handle, const char* text, std::size_t length);
void flush_standard();
// Ends the program with a message on standard error and status 3.
[[noreturn]] void fatal_error(const char* message);

}  // namespace vs
