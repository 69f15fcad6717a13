/*
 * Prints the launcher's banner and usage on standard output, fetching each text from the message
 * catalogue by number and adding the version and the game names from constants.
 */
#include "launcher/console.h"

#include <cstdio>

#include "catalogue/catalogue.h"

namespace launcher {
namespace {

constexpr const char* selectable_games[] = {
    "doom", "doom2", "heretic", "hexen", "dark", "duke3d", "quake", "d2", "blood", "rampage", "sw"};

}  // namespace

void print_banner() {
    // A translated catalogue keeps the "%s" of message 1001.
    std::fputs(catalogue::console_text(
                   catalogue::fill_text(catalogue::message_text(1001), launcher_version))
                   .c_str(),
               stdout);
    // fputs ends no line of its own, so the line feed is added here.
    std::printf("\n");
    std::printf("%s\n", catalogue::console_text(1002).c_str());
}

void print_usage() {
    std::printf("\n%s\n\n", catalogue::console_text(1070).c_str());
    // The first name shares the line of message 1071, so the loop starts at 1.
    std::printf("%s\t\t%s\n", catalogue::console_text(1071).c_str(), selectable_games[0]);
    for (std::size_t i = 1; i < std::size(selectable_games); ++i)
        std::printf("\t\t\t%s\n", selectable_games[i]);
    std::printf("\n%s\n", catalogue::console_text(1072).c_str());
    std::printf("%s\n", catalogue::console_text(1073).c_str());
}

}  // namespace launcher
