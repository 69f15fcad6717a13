/*
 * Takes the launcher from its arguments to the game's end. run_launcher() starts the catalogue,
 * picks the game and fills the defaults; launch() then identifies the device, prepares a control
 * block in shared memory, hooks an interrupt vector and runs the game as a child. While the game
 * runs, its interrupt arrives at control_entry(), which lets the handler poll into that block. The
 * block, the handler and the context are locals of launch(), so they have to outlive the hook.
 */
#include "launcher/launch.h"

#include <cstdio>
#include <memory>
#include <optional>
#include <span>

#include "base/text.h"
#include "catalogue/catalogue.h"
#include "device/driver.h"
#include "launcher/console.h"
#include "launcher/control_handler.h"
#include "launcher/game_command.h"
#include "launcher/game_settings.h"
#include "launcher/game_table.h"
#include "launcher/handler_stack.h"
#include "launcher/launch_console.h"
#include "launcher/vector_choice.h"
#include "platform/dos/dos_files.h"
#include "platform/link/game_link.h"
#include "platform/machine/programs.h"

namespace launcher {

namespace {

// Longest directory, in characters, that is remembered for the way back.
constexpr std::size_t directory_limit = 255;

// Standard output is flushed first so that the lines already printed come out before the error,
// which goes to standard error.
int host_failure(const std::string& message) {
    std::fflush(stdout);
    std::fprintf(stderr, "vslaunch: %s\n", message.c_str());
    return exit_error;
}

// The game's control block in memory the game reaches, with room behind it
// for the device name that Dark Forces finds through the block.
struct ControlBlock {
    // Not owned: it points at the SharedMemory held in launch(), which must stay alive as long as
    // any copy of this record is used.
    const platform::game_link::SharedMemory* memory = nullptr;
    std::size_t size_bytes = 0;

    std::uint32_t linear() const { return memory->linear(); }
    // Only the block itself; the room for the device name behind it is reached through
    // memory->bytes().
    std::span<std::uint8_t> bytes() const { return memory->bytes().first(size_bytes); }
};

constexpr std::size_t device_name_room_bytes = 32;

// Zeros, the family's prefill, and for Dark Forces the device name placed
// after the block with its address written in.
void prepare_block(const ControlBlock& block, ControlHandler& handler,
                   const LaunchSettings& settings) {
    // The whole allocation, name room included, so the name field starts as zeros too. Clearing
    // has to come before prefill(), which would otherwise be wiped.
    const std::span<std::uint8_t> all = block.memory->bytes();
    std::fill(all.begin(), all.end(), std::uint8_t{0});
    handler.prefill(block.bytes(), settings.device_kind);
    handler.reset();
    if (family_layout(settings.game_type).family == Family::dark) {
        base::copy_bounded(dark_device_name(settings.device_kind),
                           reinterpret_cast<char*>(all.data() + block.size_bytes),
                           device_name_room_bytes);
        // The name starts right at the end of the block: with a block of 100 bytes at linear
        // address 0x20000, the address written is 0x20064.
        set_dark_device_name_address(block.bytes(),
                                     block.linear() + static_cast<std::uint32_t>(block.size_bytes));
    }
}

// What the interrupt entry needs: the handler and where its block lies.
struct EntryContext {
    ControlHandler* handler = nullptr;
    ControlBlock block;
};

// The game's interrupt: the game's registers go back unchanged.
void control_entry(void* context) {
    // The pointer is the one given to hook() in launch(), so it must be an EntryContext that lives
    // until unhook().
    auto* entry = static_cast<EntryContext*>(context);
    entry->handler->poll(entry->block.bytes());
}

// A drive and its current directory, as the launcher puts them back.
struct Place {
    int drive = 0;
    std::string directory;
};

// An unknown directory becomes an empty string, which return_to() takes as "change the drive
// only".
std::string bounded_directory(std::optional<std::string> directory) {
    std::string text = directory.value_or("");
    if (text.size() > directory_limit)
        text.resize(directory_limit);
    return text;
}

// The drive goes first, so that the directory change happens with that drive current.
void return_to(const Place& place) {
    platform::dos::set_current_drive(place.drive);
    if (!place.directory.empty())
        platform::dos::change_directory(place.directory);
}

// Accepts capitals only, so start_game() runs upper_case() on the setting before asking. The size
// test comes first and keeps an empty or one-character directory from being indexed.
bool has_drive_letter(std::string_view directory) {
    return directory.size() >= 2 && directory[0] >= 'A' && directory[0] <= 'Z' &&
           directory[1] == ':';
}

void upper_case(std::array<char, 256>& text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
}

// Goes to the game directory and starts the game, a second time from the
// starting directory if the first start failed. True when it was started.
bool start_game(LaunchSettings& settings, const std::vector<std::string>& arguments) {
    // Taken before any change of drive or directory, since both the second try and the final
    // return depend on it.
    Place saved{platform::dos::current_drive(),
                bounded_directory(platform::dos::current_directory(0))};
    upper_case(settings.directory);
    const std::string_view directory(settings.directory.data());
    // Drives count from 1 here: 'C' is 67, and 67 - 64 gives 3. The test for a letter runs first,
    // so the number is between 1 and 26.
    if (has_drive_letter(directory) && platform::dos::set_current_drive(directory[0] - 64))
        saved.directory = bounded_directory(platform::dos::current_directory(0));
    if (!directory.empty())
        platform::dos::change_directory(directory);
    // Flushed before the child runs, so that the launcher's buffered lines appear ahead of the
    // game's output.
    std::fflush(stdout);
    bool started = platform::machine::run_child(arguments).has_value();
    // A pending termination signal rules out the second try: the launcher has been asked to end,
    // so it must not start the game again.
    if (!started && platform::machine::pending_termination_signal() == 0) {
        return_to(saved);
        started = platform::machine::run_child(arguments).has_value();
    }
    return_to(saved);
    return started;
}

// The launch from the device check on; `settings` holds the game type.
int launch(const std::vector<std::string>& args, LaunchSettings& settings) {
    if (!device::device_present()) {
        print_device_missing(false);
        device::advise_on_missing_driver(false);
        return exit_error;
    }
    // The driver's answer decides the device kind that the later steps rely on; an unknown code
    // ends the launch before anything is allocated or hooked.
    switch (device::device_code(device::KnownCodes::launcher)) {
        case base::driver::code_striker:
            settings.device_kind = device::DeviceKind::striker;
            break;
        case base::driver::code_gyrox:
            settings.device_kind = device::DeviceKind::gyrox;
            break;
        default:
            print_device_missing(true);
            device::advise_on_missing_driver(true);
            return exit_error;
    }
    // Only the striker has its settings file read here. A failed read prints a message and the
    // launch goes on.
    if (settings.device_kind == device::DeviceKind::striker) {
        print_loading_settings(settings.game_type);
        const SettingsResult read = read_game_settings(settings);
        if (read != SettingsResult::read)
            print_settings_missing(settings.game_type, read == SettingsResult::cannot_open);
    }

    const FamilyLayout& layout = family_layout(settings.game_type);
    device::DriverReader reader;
    const std::unique_ptr<ControlHandler> handler = make_handler(settings, reader);
    std::string error;
    // The size is passed as 16 bits, so the largest family block plus the 32 bytes of name room
    // must stay within 65535.
    const std::optional<platform::game_link::SharedMemory> memory =
        platform::game_link::SharedMemory::allocate(
            static_cast<std::uint16_t>(layout.block_size_bytes + device_name_room_bytes), error);
    if (!memory)
        return host_failure(error);
    const ControlBlock block{&*memory, layout.block_size_bytes};
    prepare_block(block, *handler, settings);

    // A scanned vector is hooked the moment it is found free, so a launcher
    // scanning at the same time takes another one. The Build-engine and "d2"
    // handlers run on a stack of the handler stack's size.
    EntryContext context{handler.get(), block};
    using platform::game_link::HookedInterrupt;
    // The block is fully prepared by now, because the handler can be called as soon as the hook is
    // in place. A family that needs no handler stack passes 0 as its size.
    auto [hooked, failure] = HookedInterrupt::hook(
        control_entry, &context,
        [&](const auto& is_free) { return find_free_vector(args, is_free); },
        layout.needs_handler_stack ? handler_stack_size_bytes : 0);
    if (failure == HookedInterrupt::Failure::no_entry)
        return host_failure("no room for the interrupt entry");
    if (failure == HookedInterrupt::Failure::no_vector) {
        print_no_vector();
        device::forget_device();
        return exit_error;
    }
    const int vector = hooked->vector();

    // The number is known only after hooking, and writing it any earlier would be undone by the
    // clearing in prepare_block().
    write_vector_number(block.bytes(), layout, vector);
    std::optional<HandlerStack> handler_stack;
    if (layout.needs_handler_stack) {
        handler_stack = HandlerStack::allocate();
        if (!handler_stack)
            return host_failure("no memory left for the handler stack");
    }
    print_vector(vector);

    // The command is built from the block's address and the hooked vector, so it cannot be put
    // together before both exist.
    const GameCommand command = build_game_command(args, settings, block.linear(), vector);
    // A directory that comes with the command replaces the one in the settings, and start_game()
    // goes to that one.
    if (command.directory) {
        base::copy_bounded(*command.directory, settings.directory.data(),
                           settings.directory.size());
    }
    print_arguments(command.arguments);
    const bool started = start_game(settings, command.arguments);
    if (!started && platform::machine::pending_termination_signal() == 0)
        print_cannot_launch(settings.game_type, settings.device_kind);

    // The hook goes before the handler stack, so that the interrupt no longer leads to the handler
    // when its stack is freed.
    hooked->unhook();
    device::forget_device();
    handler_stack.reset();
    // A signal outranks the result of the start: SIGTERM, number 15, gives 143 even if the game
    // ran.
    if (const int signal = platform::machine::pending_termination_signal(); signal != 0) {
        std::fflush(stdout);
        return 128 + signal;
    }
    return started ? exit_ok : exit_error;
}

}  // namespace

// The catalogue comes first because the console lines take their texts from it. A request for
// usage is answered before the game is checked, so it ends with exit_ok even without a valid game.
int run_launcher(const std::vector<std::string>& args) {
    const std::optional<catalogue::LoadedCatalogue> catalogue =
        catalogue::start_catalogue(platform::dos::running_program_path());
    if (!catalogue)
        return exit_error;
    print_banner();

    LaunchSettings settings;
    const GameSelection selection = select_game(args);
    if (selection.usage) {
        print_usage();
        return exit_ok;
    }
    if (!selection.game) {
        print_valid_selections();
        return exit_error;
    }
    settings.game_type = *selection.game;
    print_selected_game(settings.game_type);
    // Defaults go in before launch(), which may then read the game's settings file into the same
    // record.
    fill_launch_defaults(settings);
    return launch(args, settings);
}

}  // namespace launcher
