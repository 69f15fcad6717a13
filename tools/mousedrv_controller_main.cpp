// mousedrv's controller commands in a program of their own, so that only
// they load SDL: mousedrv runs it in its own place for `joysticks` and
// `watch`, and starts it as the resident source of `load --source joystick`.
#include <string>
#include <vector>

#include "tools/commands/mousedrv_command.h"

int main(int argc, char** argv) {
    return tools::mousedrv_controller_command(std::vector<std::string>(argv, argv + argc));
}
