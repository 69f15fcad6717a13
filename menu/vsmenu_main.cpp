/*
 * Starts the menu program. The arguments go first to the shared help and version handler, and a
 * status from it ends the process before the catalogue or graphics are started. Otherwise
 * run_vsmenu() gets the original argc and argv, and its result becomes the exit status.
 */
#include <string>
#include <vector>

#include "base/program_help.h"
#include "menu/vsmenu_program.h"

namespace {

constexpr const char* help_text =
    "usage: vsmenu [<parms for vslaunch>]\n"
    "The 640x480 menu to set up the games (speeds, hat weapons, folders, the\n"
    "alternate launcher line) and launch them through vslaunch, which gets the\n"
    "menu's own arguments. Its settings are the game files in %CMOUSE%.\n"
    "environment: CMOUSE (the driver's folder), VSDOS_VIDEO (sdl or headless),\n"
    "  VSDOS_SCALE (the window's scale), VSDOS_FULLSCREEN (1: the whole screen),\n"
    "  VSDOS_INPUT (an input script), VSDOS_SCREENSHOT (a PNG at the end),\n"
    "  VSDOS_MACHINE, VSDOS_DRIVE_<X>, LANG\n"
    "See vsmenu(1), game.ini(5), vslaunch(1).\n";

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv, argv + argc);
    if (auto status = base::answer_help_or_version(args, "vsmenu", help_text, VS_VERSION))
        return *status;
    return menu::run_vsmenu(argc, argv);
}
