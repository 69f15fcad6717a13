#include "launcher/console.h"

#include <cstdio>

#include "base/games.h"
#include "catalogue/catalogue.h"

namespace launcher {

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
    // The selectable games: types 1 to 11, the first beside the message.
    const auto& games = base::games::games;
    std::printf("%s\t\t%s\n", catalogue::console_text(1071).c_str(), games[1].name);
    for (std::size_t type = 2; type < games.size(); ++type)
        std::printf("\t\t\t%s\n", games[type].name);
    std::printf("\n%s\n", catalogue::console_text(1072).c_str());
    std::printf("%s\n", catalogue::console_text(1073).c_str());
}

}  // namespace launcher
