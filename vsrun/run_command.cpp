/*
 * Works out the interrupt vector and the command line for starting a game. A vector given in the
 * arguments wins over a scan for a free one, and 0 stands for no vector throughout. The game's
 * arguments are the caller's own, followed by the block address and a switch against its own mouse
 * handling.
 */
#include "vsrun/run_command.h"

#include <array>
#include <cstdio>

#include "base/games.h"
#include "base/text.h"
#include "device/driver.h"
#include "vsrun/run_settings.h"

namespace vsrun {
namespace {

constexpr int highest_vector = 255;

using base::hex_digit;

// "0x" and hexadecimal digits giving 1 to 255; else 0.
int parse_vector(const std::string& text) {
    // At least one digit must follow the prefix, so a bare "0x" gives 0.
    if (text.size() < 3 || text[0] != '0' || (text[1] != 'x' && text[1] != 'X'))
        return 0;
    int value = 0;
    for (std::size_t i = 2; i < text.size(); ++i) {
        const int digit = hex_digit(text[i]);
        if (digit < 0)
            return 0;
        value = value * 16 + digit;
        // Checking after each digit keeps value from overflowing on long input: "0xFF" reaches 15
        // * 16 + 15 = 255 and passes, "0x100" stops at 256.
        if (value > highest_vector)
            return 0;
    }
    return value;
}

}  // namespace

const char* run_game_name(int game) {
    const auto type = static_cast<base::games::GameType>(game <= game_heretic ? game : game_none);
    return base::games::game_row(type).name;
}

int run_vector_option(std::span<const std::string> args) {
    for (std::size_t i = 1; i < args.size(); ++i) {
        // The first -vector settles the result, even when its number is missing or malformed.
        if (!base::equals_ignoring_case(args[i], "-vector"))
            continue;
        // The driver's own interrupt is no vector to hook: the scan runs.
        const int given = i + 1 < args.size() ? parse_vector(args[i + 1]) : 0;
        return given == base::driver::vector ? 0 : given;
    }
    return 0;
}

int choose_run_vector(std::span<const std::string> args,
                      const std::function<bool(int vector)>& is_free) {
    if (const int given = run_vector_option(args); given != 0)
        return given;
    // Both ends of the range are tried, lowest first; a given vector never gets as far as is_free.
    for (int vector = first_scanned_vector; vector <= last_scanned_vector; ++vector)
        if (is_free(vector))
            return vector;
    return 0;
}

bool names_program(std::span<const std::string> args) {
    return args.size() > 1 && !args[1].empty() && args[1][0] != '-';
}

std::vector<std::string> build_run_arguments(std::span<const std::string> args, int game,
                                             std::uint32_t block_address) {
    std::vector<std::string> out;
    // Element 0 of the result must be a program, so the game's name fills in when the caller's
    // arguments start with a switch.
    if (!names_program(args))
        out.emplace_back(run_game_name(game));
    for (std::size_t i = 1; i < args.size(); ++i) out.push_back(args[i]);
    const base::games::Family family =
        game == game_heretic ? base::games::Family::heretic : base::games::Family::doom;
    out.emplace_back(base::games::facts_of(family).address_switch);
    // A 32-bit address has at most 10 decimal digits, so it fits with its terminator.
    char address[16];
    std::snprintf(address, sizeof address, "%lu", static_cast<unsigned long>(block_address));
    out.emplace_back(address);
    out.emplace_back("-nomouse");
    return out;
}

}  // namespace vsrun
