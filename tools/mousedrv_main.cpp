#include "platform/joystick/joystick_source.h"
#include "platform/machine/commands.h"

int main(int argc, char** argv) {
    platform::machine::set_joystick_commands(platform::joystick::mousedrv_commands());
    return platform::machine::mousedrv_command({argv, argv + argc});
}
