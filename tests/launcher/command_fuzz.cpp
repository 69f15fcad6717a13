// Feeds arbitrary command lines (one argument a line, after the program) to
// vslaunch's readers of its command line: the game selection, the vector
// choice and the game's argument vector.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "launcher/game_command.h"
#include "launcher/game_settings.h"
#include "launcher/vector_choice.h"
#include "tests/common/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace launcher;
    std::vector<std::string> args{"VSLAUNCH"};
    for (std::string& arg : split_at(fuzz_text(data, size), '\n')) {
        args.push_back(std::move(arg));
    }
    const GameSelection selection = select_game(args);
    check(!(selection.usage && selection.game));
    if (!selection.game) {
        return 0;
    }
    // Vectors free by the input's length, so that the scan ends in many places.
    const int vector = find_free_vector(args, [&](int v) { return (size >> (v & 7)) % 2 != 0; });
    check(vector >= 0 && vector <= 255);
    check(vector_option(args) >= 0 && vector_option(args) <= 255);
    for (const auto kind : {device::DeviceKind::striker, device::DeviceKind::gyrox}) {
        LaunchSettings settings;
        settings.game_type = *selection.game;
        settings.device_kind = kind;
        fill_launch_defaults(settings);
        const GameCommand command = build_game_command(args, settings, 0x12340, vector);
        // A program argument ending in '\' leaves an empty program name,
        // which the start then fails to find.
        check(!command.arguments.empty());
        check(command.arguments.size() >=
              game_switches(settings, 0x12340, vector).size() + args.size() - 2);
    }
    return 0;
}
