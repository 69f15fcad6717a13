// Start-up order: catalogue, graphics, cursor, fit, main menu, settings.
#include "menu/vsmenu_program.h"

#include <cstdio>
#include <string>
#include <vector>

#include "catalogue/catalogue.h"
#include "menu/launch.h"
#include "menu/main_menu.h"
#include "menu/settings_file.h"
#include "platform/dos/dos_files.h"
#include "platform/graphics/bgi.h"
#include "platform/graphics/input.h"
#include "screen/graphics.h"

namespace menu {
namespace {

constexpr const char* menu_version = "1.0";
constexpr std::uint16_t version_message = 1002;
constexpr std::uint16_t notice_message = 1003;
constexpr int catalogue_missing_status = 1;

// Saves every game, leaves graphics mode, prints the closing lines and then,
// on standard error, the files that could not be written.
int leave(MenuSession& session) {
    const std::vector<platform::dos::FileFailure> unsaved = save_all_settings(session.games);
    session.context.cursor.hide();
    bgi::closegraph();
    const std::string version =
        catalogue::fill_text(catalogue::message_text(version_message), menu_version);
    std::printf("%s\n%s\n", version.c_str(), catalogue::message_text(notice_message));
    std::fflush(stdout);
    report_unsaved_settings(unsaved);
    return unsaved.empty() ? 0 : settings_not_written_status;
}

int run_started(screen::ScreenContext& context, int argc, char** argv) {
    MenuTables tables;
    MenuSession session(context, tables);
    context.layouts = &tables.layout_set;
    context.cursor.show_at(0, 0);
    fit_layouts(tables);
    draw_main_menu(session);
    for (int i = 1; i < argc; ++i) session.menu_arguments.emplace_back(argv[i]);
    load_all_settings(session.games);
    // A closed window or a termination signal is the player leaving: Esc
    // cancels an open screen and then leaves the main menu as Exit does.
    platform::input::leave_with_esc(platform::input::ScriptEnd::ends_program);
    if (run_main_menu(session) == MainMenuEnd::launch)
        return launch_game(session, *session.launch_requested);
    return platform::input::leaving_status(leave(session));
}

}  // namespace

int run_vsmenu(int argc, char** argv) {
    const std::optional<catalogue::LoadedCatalogue> catalogue =
        catalogue::start_catalogue(platform::dos::running_program_path());
    if (!catalogue)
        return catalogue_missing_status;
    const screen::GraphicsStart start = screen::init_graphics();
    if (!start.started)
        return start.exit_status;
    screen::FocusState focus;
    screen::MouseState mouse;
    screen::SoftwareCursor cursor(mouse);
    screen::ConsoleKeys keys;
    screen::DriverPointer pointer;
    screen::ScreenContext context{focus, mouse, cursor, keys, pointer, nullptr, start.limits};
    return run_started(context, argc, argv);
}

}  // namespace menu
