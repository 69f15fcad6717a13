// The main screen's table.
#pragma once

#include "panel/panel_table.h"

namespace panel {

enum class MainItem : std::uint16_t { calibrate, sensitivity, mapping, ok, cancel, count };
constexpr std::uint16_t main_item_count = index_of(MainItem::count);

using MainTable = PanelTable<main_item_count, 0>;

inline constexpr PanelScreenData<main_item_count, 0> main_screen_data = {
    1005,  // Vorlan Striker Control Panel
    {{
        {215, 63, 414, 91, 1000, Alignment::centred},    // Calibrate and Test
        {168, 125, 466, 153, 1001, Alignment::centred},  // Change Spinner Sensitivity
        {206, 190, 427, 218, 1002, Alignment::centred},  // Change Button Mapping
        {100, 362, 189, 392, 1003, Alignment::centred},  // OK
        {403, 362, 489, 392, 1004, Alignment::centred},  // Cancel
    }},
    {},
};

static_assert(main_screen_data.items.size() == main_item_count);
static_assert(main_screen_data.items[index_of(MainItem::cancel)].caption == 1004);

}  // namespace panel
