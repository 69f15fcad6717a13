// Until the task screens are built their items only bring the main screen back.
#include "panel/task_screens.h"

namespace panel {

void run_calibrate_screen(PanelContext&, PanelSettings&) {}
void run_sensitivity_screen(PanelContext&, PanelSettings&) {}
void run_mapping_screen(PanelContext&, PanelSettings&) {}

}  // namespace panel
