#include "launcher/game_command.h"

#include "base/games.h"
#include "base/text.h"
#include "launcher/game_table.h"

namespace launcher {

namespace {

using base::games::Family;

// Arguments starting with '-' or '+' count as game parameters, so "-warp" or "+map" is not taken
// for a program.
bool names_program(const std::string& arg) {
    return !arg.empty() && arg[0] != '-' && arg[0] != '+';
}

}  // namespace

GameSelection select_game(std::span<const std::string> args) {
    // A missing argument becomes an empty name, which find_game then looks up like any other.
    std::string_view name = args.size() > 1 ? std::string_view(args[1]) : std::string_view();
    if (base::equals_ignoring_case(name, "-launch"))
        name = "duke3d";
    if (base::equals_ignoring_case(name, "-h") || base::equals_ignoring_case(name, "/?"))
        return GameSelection{true, std::nullopt};
    return GameSelection{false, find_game(name)};
}

std::vector<std::string> game_switches(const LaunchSettings& settings, std::uint32_t block_address,
                                       int vector) {
    if (!is_game(static_cast<int>(settings.game_type)))
        return {};
    const Family family = base::games::game_row(settings.game_type).family;
    const std::string address_switch = base::games::facts_of(family).address_switch;
    const std::string address = std::to_string(block_address);
    switch (family) {
        case Family::doom:
        case Family::heretic:
        case Family::quake:
            return {address_switch, address, "-nomouse", "-nojoy"};
        case Family::dark:
            return {address_switch + address};
        case Family::build:
            return {address_switch, address};
        case Family::descent: {
            const char* name = settings.device_kind == device::DeviceKind::gyrox
                                   ? "\"Corvana Gyrox 2\""
                                   : "\"Corvana Vorlan Striker\"";
            return {address_switch, std::to_string(vector), address, "-xname", name, "-xver", "1",
                    "-NoJoystick"};
        }
    }
    return {};
}

GameCommand build_game_command(std::span<const std::string> args, const LaunchSettings& settings,
                               std::uint32_t block_address, int vector) {
    GameCommand command;
    std::size_t first_parameter = 2;
    if (args.size() > 2 && names_program(args[2])) {
        const std::string& program = args[2];
        // Splits at the last backslash: "C:\GAMES\DOOM.EXE" gives directory "C:\GAMES" and program
        // "DOOM.EXE".
        const std::size_t slash = program.rfind('\\');
        if (slash == std::string::npos) {
            command.arguments.push_back(program);
        } else {
            command.directory = program.substr(0, slash);
            command.arguments.push_back(program.substr(slash + 1));
        }
        first_parameter = 3;
    } else {
        // Here `first_parameter` stays 2, so an argument such as "-warp" in that place is still
        // passed on.
        command.arguments.push_back(game_name(settings.game_type));
    }
    for (std::size_t i = first_parameter; i < args.size(); ++i)
        command.arguments.push_back(args[i]);
    for (std::string& element : game_switches(settings, block_address, vector))
        command.arguments.push_back(std::move(element));
    return command;
}

}  // namespace launcher
