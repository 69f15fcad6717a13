// Choosing the software-interrupt vector the game will call.
#pragma once

#include <functional>
#include <span>
#include <string>

namespace launcher {

constexpr int first_scanned_vector = 0x60;
constexpr int last_scanned_vector = 0x66;

// The number after the first "-vector" (any case) among `args` from
// argument 2 on (args[0] is the program); 0 when there is none, when it is
// not a number, when it is outside 1 to 255, or when it is the driver's
// interrupt 0x33.
int vector_option(std::span<const std::string> args);

// The "-vector" number if given, else the first of 0x60 to 0x66 for which
// `is_free` holds; 0 for none.
int find_free_vector(std::span<const std::string> args,
                     const std::function<bool(int vector)>& is_free);

}  // namespace launcher
