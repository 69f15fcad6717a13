#include "vsrun/run_flow.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "device/block_bytes.h"
#include "device/driver.h"
#include "platform/machine/handles.h"
#include "platform/machine/machine.h"
#include "platform/machine/programs.h"
#include "vsrun/run_command.h"
#include "vsrun/run_settings.h"

namespace vsrun {
namespace {

constexpr std::uint16_t heretic_block_offset = 16;
constexpr std::uint16_t block_paragraphs = 2;

void print_banner() {
    std::printf(
        "Vorlan Striker launch program.\n"
        "Plays DOOM, DOOM II and Heretic with the Vorlan Striker, set up by VORLAN.CFG.\n"
        "Free software of the vsuite project, without any warranty.\n"
        "Use it at your own risk.\n"
        "Version 3.0\n");
}

// How the launch ended: after the game, refused before any change, after a
// program that could not be started (the debug table still follows both),
// or so that the program ends at once.
enum class LaunchEnd { ran, refused, not_started, end_now };

LaunchEnd host_failure(const char* message) {
    std::fflush(stdout);
    std::fprintf(stderr, "vsrun: %s\n", message);
    return LaunchEnd::end_now;
}

// Both control blocks, in one piece of machine memory that the game reads
// and writes in place.
struct BlockMemory {
    platform::machine::Machine* machine = nullptr;
    std::uint16_t segment = 0;

    std::uint32_t doom_linear() const { return platform::machine::FarPtr{segment, 0}.linear(); }
    std::uint32_t heretic_linear() const {
        return platform::machine::FarPtr{segment, heretic_block_offset}.linear();
    }
    RunBlocks blocks() const {
        std::uint8_t* memory = machine->memory();
        return {{memory + doom_linear(), control_block_bytes},
                {memory + heretic_linear(), control_block_bytes}};
    }
};

struct EntryContext {
    RunControlHandler* handler = nullptr;
    RunBlocks blocks;
};

// The game's interrupt; the caller's registers go back unchanged.
void run_control_entry(platform::machine::Registers& /*regs*/, void* context) {
    auto* entry = static_cast<EntryContext*>(context);
    entry->handler->poll(entry->blocks);
}

void write_vector_numbers(const RunBlocks& blocks, int vector) {
    device::block::store32(blocks.doom, 0, vector);
    device::block::store16(blocks.heretic, 0, vector);
}

void print_arguments(const std::vector<std::string>& arguments) {
    std::printf("Control: launching program.\n");
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        std::printf("Argument #%i = %s\n", static_cast<int>(i), arguments[i].c_str());
    }
    std::printf("\n");
}

// From the device check to the release of the device.
LaunchEnd launch(const std::vector<std::string>& args, const RunSettings& settings,
                 RunControlHandler& handler) {
    if (!device::device_present()) {
        std::printf("ERROR - VEXIS driver or VEXIS device not installed.\n");
        device::advise_on_missing_driver(false);
        return LaunchEnd::refused;
    }
    if (device::device_code(device::KnownCodes::panel) != base::driver::code_striker) {
        std::printf("ERROR - Vorlan Striker not found.\n");
        device::advise_on_missing_driver(true);
        return LaunchEnd::refused;
    }

    std::string error;
    platform::machine::Machine* m = platform::machine::Machine::open(error);
    if (m == nullptr)
        return host_failure(error.c_str());
    const std::optional<platform::machine::Allocation> allocation =
        platform::machine::Allocation::allocate(*m, block_paragraphs);
    if (!allocation)
        return host_failure("no machine memory left for the control blocks");
    const BlockMemory memory{m, allocation->segment()};
    const RunBlocks blocks = memory.blocks();
    std::fill(blocks.doom.begin(), blocks.doom.end(), std::uint8_t{0});
    std::fill(blocks.heretic.begin(), blocks.heretic.end(), std::uint8_t{0});
    handler.reset_buttons();

    // A scanned vector is hooked the moment it is found free, so a launcher
    // scanning at the same time takes another one.
    EntryContext context{&handler, blocks};
    auto [hooked, failure] = platform::machine::HookedHandler::hook(
        *m, run_control_entry, &context,
        [&](const auto& claim) { return choose_run_vector(args, claim); });
    if (failure == platform::machine::HookedHandler::Failure::no_entry)
        return host_failure("no room for the interrupt entry");
    if (failure == platform::machine::HookedHandler::Failure::no_vector) {
        std::printf(
            "Error: no NULL or iret interrupt vectors were found in the 0x60 to 0x66\n"
            "range.  You can specify a vector with the -vector 0x<num> parameter.\n");
        return LaunchEnd::end_now;
    }
    const int vector = hooked->vector();
    std::printf("Communicating with interrupt vector 0x%x\n", static_cast<unsigned>(vector));
    write_vector_numbers(blocks, vector);

    const int game = settings[RunKey::game];
    const std::vector<std::string> arguments = build_run_arguments(
        args, game, game == game_heretic ? memory.heretic_linear() : memory.doom_linear());
    print_arguments(arguments);
    std::fflush(stdout);
    const bool started = platform::machine::run_child(arguments).has_value();
    if (!started)
        std::printf("ERROR - The program %s could not be started.\n", arguments[0].c_str());

    hooked->unhook();
    device::release_device();
    return started ? LaunchEnd::ran : LaunchEnd::not_started;
}

}  // namespace

int run_vsrun(const std::vector<std::string>& args, Clock& clock) {
    RunSettings settings;
    device::DriverReader reader;
    RunControlHandler handler(settings, reader, clock);
    handler.reset_shaping();

    print_banner();
    std::printf("Loading configuration file, \"vorlan.cfg\".\n");
    if (load_run_settings(settings) != 0) {
        std::printf("Configuration file not found.\n");
        std::printf("Using default configuration.\n");
    }
    const bool debug = settings[RunKey::debug] != 0;
    if (debug)
        std::printf("Debug mode enabled.\n");
    std::int16_t& game = settings[RunKey::game];
    if (game < game_none || game > game_heretic)
        game = game_none;
    std::printf("Selected game is %s.\n", run_game_name(game));

    LaunchEnd end = LaunchEnd::refused;
    if (game == game_none) {
        std::printf("ERROR - Unknown game or no game was requested.\n");
    } else {
        end = launch(args, settings, handler);
        if (end == LaunchEnd::end_now)
            return exit_error;
    }
    if (debug)
        std::printf("%s", format_debug_table(handler.ring()).c_str());
    return end == LaunchEnd::ran ? exit_ok : exit_error;
}

}  // namespace vsrun
