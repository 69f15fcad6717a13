/*
 * Answers help and version requests first, with the environment notes added to the command's usage
 * text, and passes other argument vectors whole to the vsdos command, whose result is the exit
 * status.
 */
#include <string>

#include "tools/commands/vsdos_command.h"
#include "tools/tool_info.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv, argv + argc);
    const std::string help =
        std::string(
            "vsdos: looks at and changes the shared machine (vectors, memory, interrupts).\n") +
        tools::vsdos_usage_text() +
        "environment: VSDOS_MACHINE (the machine), VSDOS_TRANSPORT (socket: calls over\n"
        "  the owner's socket instead of a doorbell)\n"
        "See vsdos(1), mousedrv(1).\n";
    if (auto status = tools::answer_help_or_version(args, "vsdos", help))
        return *status;
    return tools::vsdos_command(args);
}
