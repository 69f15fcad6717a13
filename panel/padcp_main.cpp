/*
 * Answers the help and version options from the command line and, when neither settles the call,
 * hands control to the panel; the panel's return value is then the program's exit code.
 */
#include <string>
#include <vector>

#include "base/program_help.h"
#include "panel/control_panel.h"
#include "platform/dos/dos_files.h"

namespace {

constexpr const char* help_text =
    "usage: padcp\n"
    "The Vorlan Striker's control panel: calibrate and test, spinner sensitivity,\n"
    "button mapping. Changes reach the driver at once and, on OK, the\n"
    "[VorlanStriker] section of %CMOUSE%\\mousedrv.ini. It needs the driver stand-in\n"
    "loaded with the Striker (mousedrv load, or --source joystick for a gamepad).\n"
    "environment: CMOUSE (the driver's folder), VSDOS_VIDEO (sdl or headless),\n"
    "  VSDOS_SCALE (the window's scale), VSDOS_FULLSCREEN (1: the whole screen),\n"
    "  VSDOS_INPUT (an input script), VSDOS_SCREENSHOT (a PNG at the end),\n"
    "  VSDOS_MACHINE, VSDOS_DRIVE_<X>, LANG\n"
    "See padcp(1), mousedrv.ini(5), mousedrv(1).\n";

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv, argv + argc);
    // The answer is empty when the arguments ask for neither text, and only then does the panel
    // start; otherwise its status ends the program here.
    if (auto status = base::answer_help_or_version(args, "padcp", help_text, VS_VERSION))
        return *status;
    return panel::run_control_panel(platform::dos::running_program_path());
}
