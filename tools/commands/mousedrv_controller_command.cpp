/*
 * Routes the controller program's command line to the joystick code: the hidden resident source,
 * `joysticks`, `map` or `watch`. The value each one returns becomes the exit status, and any other
 * command line gets a message with the usage text and status 2.
 */
#include <cstdio>

#include "platform/joystick/controller_map.h"
#include "platform/joystick/device_watch.h"
#include "platform/joystick/joystick_source.h"
#include "tools/commands/command_support.h"
#include "tools/commands/mousedrv_command.h"

namespace tools {

using namespace commands;

int mousedrv_controller_command(const std::vector<std::string>& args) {
    // The source, and the --controller that chooses its controller, if any.
    if ((args.size() == 4 || args.size() == 5) && args[1] == mousedrv_source_command) {
        // start_controller_source passes "3" here, the pipe end on which it awaits the report.
        // Text that is no number from 0 to 1023 ends with the usage status before any source is
        // served.
        auto fd = number_in(args[3], 0, 1023);
        const std::string controller = args.size() == 5 ? args[4] : "";
        return fd ? platform::joystick::serve_source(args[2], static_cast<int>(*fd), controller)
                  : status_usage;
    }
    if (args.size() == 2 && args[1] == "joysticks")
        return platform::joystick::list_controllers();
    if (args.size() >= 2 && args[1] == "map")
        return platform::joystick::map_controller(args, mousedrv_usage_text());
    if (args.size() >= 2 && args[1] == "watch")
        return platform::joystick::watch_device(args, mousedrv_usage_text());
    std::fprintf(stderr, "mousedrv: %s is run by mousedrv for its controller commands\n%s",
                 mousedrv_controller_program, mousedrv_usage_text());
    return status_usage;
}

}  // namespace tools
