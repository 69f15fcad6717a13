#include "platform/machine/commands.h"

int main(int argc, char** argv) {
    return machine::mousedrv_command({argv, argv + argc});
}
