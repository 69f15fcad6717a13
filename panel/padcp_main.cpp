#include "panel/control_panel.h"
#include "platform/dos/dos_files.h"

int main() {
    return panel::run_control_panel(platform::dos::running_program_path());
}
