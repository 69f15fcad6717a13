#include "panel/main_table.h"

namespace panel {
namespace {

PanelItem items[main_item_count] = {
    {215, 63, 414, 91, 1000, Alignment::centred},    // Calibrate and Test
    {168, 125, 466, 153, 1001, Alignment::centred},  // Change Spinner Sensitivity
    {206, 190, 427, 218, 1002, Alignment::centred},  // Change Button Mapping
    {100, 362, 189, 392, 1003, Alignment::centred},  // OK
    {403, 362, 489, 392, 1004, Alignment::centred},  // Cancel
};

}  // namespace

PanelScreen main_panel = {1005, items, main_item_count, nullptr, 0};

}  // namespace panel
