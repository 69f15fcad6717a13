// The spinner sensitivity screen's table.
#pragma once

#include "panel/panel_records.h"

namespace panel {

enum class SensitivityItem : std::uint16_t {
    ok,
    cancel,
    defaults,
    bar,
    test_gauge,
    left_arrow,
    right_arrow,
};
constexpr std::uint16_t sensitivity_item_count = 7;

enum class SensitivityBox : std::uint16_t { bar_label, test_label, low, high, help };
constexpr std::uint16_t sensitivity_box_count = 5;

extern PanelScreen sensitivity_panel;

}  // namespace panel
