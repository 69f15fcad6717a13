// All of the panel's screens as the program draws them: the working copies
// of the four screen tables, which the start-up fit changes once.
#pragma once

#include "panel/calibrate_table.h"
#include "panel/main_table.h"
#include "panel/mapping_table.h"
#include "panel/sensitivity_table.h"

namespace panel {

// Made once and kept in place: each screen points into its own table.
struct PanelTables {
    PanelTables() = default;
    PanelTables(const PanelTables&) = delete;
    PanelTables& operator=(const PanelTables&) = delete;

    MainTable main{main_screen_data};
    SensitivityTable sensitivity{sensitivity_screen_data};
    CalibrateTable calibrate{calibrate_screen_data};
    MappingTable mapping{mapping_screen_data};
};

}  // namespace panel
