#include <string>

#include "platform/joystick/joystick_source.h"
#include "platform/machine/commands.h"
#include "tools/tool_info.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv, argv + argc);
    const std::string help =
        std::string("mousedrv: the resident mouse driver stand-in on interrupt 0x33.\n") +
        platform::machine::mousedrv_usage_text();
    if (auto status = tools::answer_help_or_version(args, "mousedrv", help))
        return *status;
    platform::machine::set_joystick_commands(platform::joystick::mousedrv_commands());
    return platform::machine::mousedrv_command(args);
}
