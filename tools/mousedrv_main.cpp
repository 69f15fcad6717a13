#include "platform/joystick/joystick_source.h"
#include "platform/machine/commands.h"

int main(int argc, char** argv) {
    machine::set_joystick_commands(joystick::mousedrv_commands());
    return machine::mousedrv_command({argv, argv + argc});
}
