/*
 * Turns the process arguments into strings, answers a request for help or the version, and
 * otherwise hands everything to run_launcher(), whose result becomes the exit status.
 */
#include <string>
#include <vector>

#include "base/program_help.h"
#include "launcher/launch.h"

namespace {

constexpr const char* help_text =
    "usage: vslaunch <game> [<program>] [<parms>]   (vslaunch -h: the launcher's own usage)\n"
    "Puts the controller into a game: hooks a free interrupt vector of 0x60 to 0x66\n"
    "(or -vector <decimal>), starts the game from its folder with the switches that\n"
    "make it call the launcher for its input, and puts everything back when it ends.\n"
    "games: doom doom2 heretic hexen dark duke3d quake d2 blood rampage sw\n"
    "       (-launch stands for duke3d)\n"
    "It needs the driver stand-in loaded (mousedrv load, or mousedrv load --source\n"
    "joystick for a gamepad) and reads %CMOUSE%\\<game>.ini.\n"
    "environment: CMOUSE (the driver's folder), VSDOS_MACHINE (the machine),\n"
    "  VSDOS_DRIVE_<X> (a DOS drive's host folder; C: is / by default), LANG\n"
    "See vslaunch(1), game.ini(5), mousedrv(1).\n";

}  // namespace

int main(int argc, char** argv) {
    // The program name stays at index 0, because the launcher's parsing counts from it.
    const std::vector<std::string> args(argv, argv + argc);
    // A status means the request has been answered and no game is started; an empty result lets
    // the launch go ahead.
    if (auto status = base::answer_help_or_version(args, "vslaunch", help_text, VS_VERSION))
        return *status;
    return launcher::run_launcher(args);
}
