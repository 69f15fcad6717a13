// The hand-over to vslaunch.
#include "menu/launch.h"

#include <cstdio>

#include "menu/settings_file.h"
#include "platform/graphics/bgi.h"
#include "platform/machine/programs.h"

namespace menu {
namespace {

constexpr std::string_view word_separators = " \t\r\n\v\f";
// As a shell says that a command could not be run.
constexpr int failed_launch_status = 127;

}  // namespace

std::vector<std::string> launcher_arguments(std::string_view game_name,
                                            std::string_view alternate_line,
                                            const std::vector<std::string>& menu_arguments) {
    // With 100 entries this leaves room for 99 strings, of which the first two are fixed, so at
    // most 97 words and menu arguments get in. The alternate line is taken first: a long one
    // crowds out the menu's arguments, not the other way round.
    constexpr std::size_t limit = launcher_vector_entries - 1;  // beside the null
    std::vector<std::string> args = {"vslaunch", std::string(game_name)};
    std::size_t at = 0;
    while (args.size() < limit) {
        const std::size_t start = alternate_line.find_first_not_of(word_separators, at);
        if (start == std::string_view::npos)
            break;
        // For a last word with nothing after it `end` is npos; the length npos - start then
        // exceeds what is left and substr cuts it at the end of the line, so the word is added
        // before the loop stops.
        const std::size_t end = alternate_line.find_first_of(word_separators, start);
        args.emplace_back(alternate_line.substr(start, end - start));
        if (end == std::string_view::npos)
            break;
        at = end;
    }
    for (const std::string& argument : menu_arguments) {
        if (args.size() >= limit)
            break;
        args.push_back(argument);
    }
    return args;
}

int launch_game(MenuSession& session, Game game) {
    const std::vector<platform::dos::FileFailure> unsaved = save_all_settings(session.games);
    const std::vector<std::string> args = launcher_arguments(
        session.games[game_index(game)].name, session.edit_buffer.text(), session.menu_arguments);
    session.context.cursor.hide();
    bgi::closegraph();
    report_unsaved_settings(unsaved);  // before the launcher takes the process
    // Success does not come back here, so what follows handles failure alone; an unsaved file then
    // decides the exit status over the failed start.
    const std::string reason = platform::machine::replace_program(args);
    std::fprintf(stderr, "vsmenu: cannot start %s: %s\n", args[0].c_str(), reason.c_str());
    return unsaved.empty() ? failed_launch_status : settings_not_written_status;
}

}  // namespace menu
