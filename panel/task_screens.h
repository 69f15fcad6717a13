// The three task screens the main screen opens. Each runs until its OK or
// Cancel and returns; the main screen is drawn again afterwards. The driver's
// settings change while a screen runs; `settings` holds the working values.
#pragma once

#include "panel/panel_draw.h"
#include "panel/panel_records.h"
#include "panel/panel_tables.h"

namespace panel {

void run_calibrate_screen(PanelContext& context, CalibrateTable& table, PanelSettings& settings);
void run_sensitivity_screen(PanelContext& context, SensitivityTable& table,
                            PanelSettings& settings);
void run_mapping_screen(PanelContext& context, MappingTable& table, PanelSettings& settings);

}  // namespace panel
