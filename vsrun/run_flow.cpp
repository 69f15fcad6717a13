/*
 * Loads the settings, starts the game as a child and lets it poll the device through a hooked
 * interrupt. run_vsrun owns the settings and the handler; launch lends the handler to the
 * interrupt entry, together with two control blocks in memory shared with the game. The order is
 * device check, memory, hook, vector numbers, child, then unhook and release. The debug table
 * comes last, from the ring that the polls filled.
 */
#include "vsrun/run_flow.h"

#include <cstdio>
#include <optional>

#include "base/control_blocks.h"
#include "device/block_bytes.h"
#include "device/driver.h"
#include "platform/link/game_link.h"
#include "platform/machine/programs.h"
#include "vsrun/run_command.h"
#include "vsrun/run_settings.h"

namespace vsrun {
namespace {

// The Doom block takes bytes 0 to 11 and the Heretic block bytes 16 to 27, so they never overlap.
// launch uses the same offset for the address it passes to Heretic.
constexpr std::uint16_t heretic_block_offset = 16;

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

// Flushes stdout first so that earlier messages come out before the error on stderr. The result
// makes run_vsrun return without printing the debug table.
LaunchEnd host_failure(const char* message) {
    std::fflush(stdout);
    std::fprintf(stderr, "vsrun: %s\n", message);
    return LaunchEnd::end_now;
}

// Must reach at least the end of the Heretic block, 16 + 12 = 28, or blocks_in would take a
// subspan outside the memory.
constexpr std::uint16_t block_memory_bytes = 32;

// Both control blocks, in one piece of memory that the game reads and
// writes in place.
RunBlocks blocks_in(const platform::game_link::SharedMemory& memory) {
    // The spans only point into `memory`, which must outlive them.
    const std::span<std::uint8_t> bytes = memory.bytes();
    return {bytes.subspan(0, control_block_bytes),
            bytes.subspan(heretic_block_offset, control_block_bytes)};
}

struct EntryContext {
    RunControlHandler* handler = nullptr;
    RunBlocks blocks;
};

// The game's interrupt; the caller's registers go back unchanged.
void run_control_entry(void* context) {
    // `context` must be the EntryContext that launch passed to the hook; the cast cannot check
    // this.
    auto* entry = static_cast<EntryContext*>(context);
    entry->handler->poll(entry->blocks);
}

void write_vector_numbers(const RunBlocks& blocks, int vector) {
    device::block::store32(blocks.doom, base::control_block::doom::vector.at, vector);
    device::block::store16(blocks.heretic, base::control_block::heretic::vector.at, vector);
}

void print_arguments(const std::vector<std::string>& arguments) {
    std::printf("Control: launching program.\n");
    for (std::size_t i = 0; i < arguments.size(); ++i)
        std::printf("Argument #%i = %s\n", static_cast<int>(i), arguments[i].c_str());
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
    const std::optional<platform::game_link::SharedMemory> memory =
        platform::game_link::SharedMemory::allocate(block_memory_bytes, error);
    if (!memory)
        return host_failure(error.c_str());
    const RunBlocks blocks = blocks_in(*memory);
    // Comes before the hook, because the handler can be polled once the vector is live.
    handler.reset_buttons();

    // A scanned vector is hooked the moment it is found free, so a launcher
    // scanning at the same time takes another one.
    EntryContext context{&handler, blocks};
    using platform::game_link::HookedInterrupt;
    // With "-vector 0x64" the choice is 0x64 without asking is_free; with no option and 0x60
    // taken, 0x61 is tried next.
    auto [hooked, failure] = HookedInterrupt::hook(
        run_control_entry, &context,
        [&](const auto& is_free) { return choose_run_vector(args, is_free); });
    if (failure == HookedInterrupt::Failure::no_entry)
        return host_failure("no room for the interrupt entry");
    if (failure == HookedInterrupt::Failure::no_vector) {
        std::printf(
            "Error: no NULL or iret interrupt vectors were found in the 0x60 to 0x66\n"
            "range.  You can specify a vector with the -vector 0x<num> parameter.\n");
        return LaunchEnd::end_now;
    }
    const int vector = hooked->vector();
    std::printf("Communicating with interrupt vector 0x%x\n", static_cast<unsigned>(vector));
    // The number is known only after the hook succeeded, and the game must find it in its block,
    // so this stands between the hook and the child's start.
    write_vector_numbers(blocks, vector);

    const int game = settings[RunKey::game];
    // Heretic gets the address of byte 16, both Doom games that of byte 0.
    const std::vector<std::string> arguments = build_run_arguments(
        args, game, memory->linear(game == game_heretic ? heretic_block_offset : 0));
    print_arguments(arguments);
    // Text still buffered here could otherwise appear after the game's own output.
    std::fflush(stdout);
    // Only the presence of a result counts; the game's own exit status does not affect vsrun's.
    const bool started = platform::machine::run_child(arguments).has_value();
    if (!started)
        std::printf("ERROR - The program %s could not be started.\n", arguments[0].c_str());

    // Also done when the child did not start. The entry must be gone before `context` and `memory`
    // leave scope, since it works through both.
    hooked->unhook();
    device::release_device();
    return started ? LaunchEnd::ran : LaunchEnd::not_started;
}

}  // namespace

int run_vsrun(const std::vector<std::string>& args, Clock& clock) {
    RunSettings settings;
    device::DriverReader reader;
    // The handler keeps a reference to `settings`, so the values loaded and corrected below reach
    // it without another call.
    RunControlHandler handler(settings, reader, clock);
    handler.reset_shaping();

    print_banner();
    std::printf("Loading configuration file, \"vorlan.cfg\".\n");
    // On failure `settings` holds the complete defaults, so the launch goes on with them.
    if (load_run_settings(settings) != 0) {
        std::printf("Configuration file not found.\n");
        std::printf("Using default configuration.\n");
    }
    const bool debug = settings[RunKey::debug] != 0;
    if (debug)
        std::printf("Debug mode enabled.\n");
    // A reference, so the correction lands in the record that launch and the handler read. Game=7
    // becomes game_none and ends in the error below.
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
    // The interrupt is no longer hooked here, so no poll changes the ring while it is formatted.
    // After a refusal the table shows only zeros.
    if (debug)
        std::printf("%s", format_debug_table(handler.ring()).c_str());
    return end == LaunchEnd::ran ? exit_ok : exit_error;
}

}  // namespace vsrun
