// The main screen's table.
#pragma once

#include "panel/panel_records.h"

namespace panel {

enum class MainItem : std::uint16_t { calibrate, sensitivity, mapping, ok, cancel };
constexpr std::uint16_t main_item_count = 5;

extern PanelScreen main_panel;

}  // namespace panel
