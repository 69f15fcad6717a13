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
    std::fputs(catalogue::fill_text(catalogue::message_text(1001), launcher_version).c_str(), stdout);
    std::printf("\n");
    std::printf("%s\n", catalogue::message_text(1002));
}

void print_usage() {
    std::printf("\n%s\n\n", catalogue::message_text(1070));
    std::printf("%s\t\t%s\n", catalogue::message_text(1071), selectable_games[0]);
    for (std::size_t i = 1; i < std::size(selectable_games); ++i) {
        std::printf("\t\t\t%s\n", selectable_games[i]);
    }
    std::printf("\n%s\n", catalogue::message_text(1072));
    std::printf("%s\n", catalogue::message_text(1073));
}

}  // namespace launcher
