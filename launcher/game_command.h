// The game's argument vector: its program, the user's parameters and the
// switches that hand it the control block.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "launcher/settings.h"

namespace launcher {

// What the launcher's first argument asks for.
struct GameSelection {
    bool usage = false;            // "-h" or "/?": the usage text
    std::optional<GameType> game;  // with no usage, nullopt: not a game name
};
// The game named by args[1], any case; "-launch" stands for duke3d.
GameSelection select_game(std::span<const std::string> args);

struct GameCommand {
    // Set when argument 2 named the program with a directory in front.
    std::optional<std::string> directory;
    std::vector<std::string> arguments;  // element 0 is the program
};

// `args` is the launcher's own argument vector (args[0] the launcher,
// args[1] the game name); `block_address` the block's linear address.
GameCommand build_game_command(std::span<const std::string> args, const LaunchSettings& settings,
                               std::uint32_t block_address, int vector);

// The switches appended for the settings' game type and device kind.
std::vector<std::string> game_switches(const LaunchSettings& settings, std::uint32_t block_address,
                                       int vector);

}  // namespace launcher
