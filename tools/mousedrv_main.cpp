/*
 * Builds the help text, lets the shared help and version check look at the arguments, and
 * otherwise hands the same arguments to the mousedrv command, whose result becomes the exit
 * status.
 */
#include <string>

#include "tools/commands/mousedrv_command.h"
#include "tools/tool_info.h"

int main(int argc, char** argv) {
    // Element 0 stays the program's own name, so both calls below get the whole argument vector.
    const std::vector<std::string> args(argv, argv + argc);
    // The first literal is made a std::string because + cannot join two plain literals; the text
    // is put together on each run, before the arguments are looked at.
    const std::string help =
        std::string("mousedrv: the resident mouse driver stand-in on interrupt 0x33.\n") +
        tools::mousedrv_usage_text() +
        "--source virtual-test:FILE (load, watch, map): the test stick, a virtual controller\n"
        "  following FILE, one item a line (layout gamepad, axis N VALUE, button N 1,\n"
        "  hat N BITS, unplugged), as it changes: the suite without a gamepad (map\n"
        "  takes several, identical controllers)\n"
        "--controller N|NAME (load, map, watch): the controller with index N as joysticks\n"
        "  lists it, or the one whose name contains NAME (any case); one that matches\n"
        "  none or several is refused; without it, the first\n"
        "map asks for the device's controls one at a time (S skips, B goes back, Q stops;\n"
        "  one a line when standard input is no terminal) and writes the controller's\n"
        "  profile, a [HostJoystick:GUID] section, into mousedrv.ini\n"
        "watch shows the reading, then again each time it changes, and waits while it\n"
        "  is still: --count N ends it after N views; --polls N or --seconds N anyway;\n"
        "  on a terminal with a bar for each axis; --window draws the stick, spinner,\n"
        "  throttle, hat, buttons and raw inputs in a window (Esc or closing it ends\n"
        "  it; VSDOS_VIDEO=headless and VSDOS_INPUT as for vsmenu)\n"
        "environment: CMOUSE (the driver's folder, with mousedrv.ini), VSDOS_MACHINE\n"
        "  (the machine), VSDOS_DRIVE_<X> (a DOS drive's host folder; C: is / by\n"
        "  default), VSDOS_JOYSTICK_WAIT, SDL_GAMECONTROLLERCONFIG,\n"
        "  SDL_GAMECONTROLLERCONFIG_FILE\n"
        "See mousedrv(1), mousedrv.ini(5).\n";
    // The test asks whether there is a status, not whether it is nonzero: an answer with status 0
    // also ends the program here, before the command runs.
    if (auto status = tools::answer_help_or_version(args, "mousedrv", help))
        return *status;
    return tools::mousedrv_command(args);
}
