/*
 * Answers a help or version request before the driver command runs; otherwise that command gets
 * the whole argument vector and supplies the exit status.
 */
#include <string>

#include "tools/commands/mousedrv_command.h"
#include "tools/tool_info.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv, argv + argc);
    const std::string help =
        std::string("mousedrv: the resident mouse driver stand-in on interrupt 0x33.\n") +
        tools::mousedrv_usage_text();
    if (auto status = tools::answer_help_or_version(args, "mousedrv", help))
        return *status;
    return tools::mousedrv_command(args);
}
