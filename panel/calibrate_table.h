// The calibrate and test screen's table.
#pragma once

#include "panel/panel_records.h"

namespace panel {

enum class CalibrateItem : std::uint16_t {
    ok,
    spinner_gauge,
    throttle_gauge,
    button_1,
    button_2,
    button_3,
    button_4,
    stick_field,
    hat_up,
    hat_left,
    hat_right,
    hat_down,
};
constexpr std::uint16_t calibrate_item_count = 12;

enum class CalibrateBox : std::uint16_t {
    spinner_label,
    throttle_label,
    buttons_label,
    hat_label,
    instructions,
};
constexpr std::uint16_t calibrate_box_count = 5;

extern PanelScreen calibrate_panel;

}  // namespace panel
