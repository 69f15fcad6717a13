/*
 * Prints the launcher's progress and failure lines to standard output, looking each text up by
 * number and converting it to the console's character set. Nothing here flushes; launch.cpp does
 * that before it starts the game or writes an error. run_launcher() starts the catalogue before it
 * calls any of these.
 */
#include "launcher/launch_console.h"

#include <cstdio>

#include "catalogue/catalogue.h"
#include "launcher/game_table.h"

namespace launcher {

namespace {

// Message `id` in the console's character set.
std::string text(std::uint16_t id) {
    return catalogue::console_text(id);
}

// The value is filled in before the conversion, so it is converted together with the message. No
// newline is added; the caller prints it.
void print_filled(std::uint16_t id, std::string_view value) {
    const std::string filled = catalogue::fill_text(catalogue::message_text(id), value);
    std::fputs(catalogue::console_text(filled).c_str(), stdout);
}

}  // namespace

void print_selected_game(GameType type) {
    std::printf("%s %s.\n", text(1011).c_str(), game_name(type));
}

void print_valid_selections() {
    std::printf("%s\n", text(1013).c_str());
    // Starts at 1 to leave out GameType::none, so types 1 to 11 are listed.
    for (int type = 1; type < game_type_count; ++type)
        std::printf("\t%s\n", game_name(static_cast<GameType>(type)));
}

void print_device_missing(bool driver_present) {
    std::printf("%s\n", text(driver_present ? 1041 : 1042).c_str());
}

void print_loading_settings(GameType type) {
    std::printf("%s %s.ini.\n", text(1021).c_str(), game_name(type));
}

void print_settings_missing(GameType type, bool cmouse_set) {
    std::printf("%s\n", text(1022).c_str());
    if (cmouse_set)
        std::printf("%s %s.ini.\n", text(1032).c_str(), game_name(type));
    else
        std::printf("%s\n", text(1031).c_str());
}

void print_vector(int vector) {
    // Vector 96 is shown as "96 (0x60)"; the cast gives %x the unsigned value it expects.
    std::printf("%s %i (0x%x).\n", text(1054).c_str(), vector, static_cast<unsigned>(vector));
}

void print_no_vector() {
    std::printf("%s\n%s\n%s\n", text(1051).c_str(), text(1052).c_str(), text(1053).c_str());
}

void print_arguments(const std::vector<std::string>& arguments) {
    std::printf("%s\n", text(1055).c_str());
    // Numbering starts at 0, with the first element of the vector.
    for (std::size_t i = 0; i < arguments.size(); ++i)
        std::printf("%s #%i = %s\n", text(1056).c_str(), static_cast<int>(i), arguments[i].c_str());
    std::printf("\n");
}

void print_cannot_launch(GameType type, device::DeviceKind kind) {
    print_filled(1061, game_name(type));
    std::printf("\n");
    if (kind == device::DeviceKind::striker)
        print_filled(1062, game_name(type));
    else
        std::fputs(text(1063).c_str(), stdout);
    std::printf("\n");
}

}  // namespace launcher
