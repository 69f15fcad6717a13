// vsrun's command line: the vector option, the vector choice and the game's
// argument vector.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace vsrun {

inline constexpr int first_scanned_vector = 0x60;
inline constexpr int last_scanned_vector = 0x66;

// Game names by game type 0 to 3.
const char* run_game_name(int game);

// The vector after the first "-vector" (any case) among args[1..]: its value
// must be 0x and hexadecimal digits and lie from 1 to 255. 0 when there is
// no such option, its value is not of that form, or it is the driver's
// interrupt 0x33.
int run_vector_option(std::span<const std::string> args);

// The "-vector" number if given, else the first of 0x60 to 0x66 for which
// `is_free` holds; 0 for none.
int choose_run_vector(std::span<const std::string> args,
                      const std::function<bool(int vector)>& is_free);

// True when args[1] names the program to start.
bool names_program(std::span<const std::string> args);

// The program (args[1] or the game name) and its arguments, then the
// control option with the block's linear address, then "-nomouse".
std::vector<std::string> build_run_arguments(std::span<const std::string> args, int game,
                                             std::uint32_t block_address);

}  // namespace vsrun
