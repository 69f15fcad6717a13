#include "platform/machine/commands.h"

int main(int argc, char** argv) {
    return machine::vsdos_command({argv, argv + argc});
}
