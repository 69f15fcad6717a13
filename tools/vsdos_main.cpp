#include "platform/machine/commands.h"

int main(int argc, char** argv) {
    return platform::machine::vsdos_command({argv, argv + argc});
}
