// The button mapping screen's table.
#pragma once

#include "panel/panel_records.h"

namespace panel {

// Items 3 ... 18 are the number cells, see mapping_cell.
enum class MappingItem : std::uint16_t { ok, cancel, defaults, first_cell };
constexpr std::uint16_t mapping_item_count = 19;

// The cell of button number `column` (0 ... 3, shown 1 ... 4) in the row of
// physical button `row`.
constexpr std::uint16_t mapping_cell(Button row, std::uint16_t column) {
    return static_cast<std::uint16_t>(index_of(MappingItem::first_cell) + 4 * index_of(row) +
                                      column);
}

enum class MappingBox : std::uint16_t {
    trigger_label,
    top_label,
    thumb_label,
    middle_label,
    number_heading,
    help,
};
constexpr std::uint16_t mapping_box_count = 6;

extern PanelScreen mapping_panel;

// The notice shown for a mapping that gives two buttons the same number.
constexpr PanelItem duplicate_notice_box = {127, 325, 511, 409, empty_caption, Alignment::centred};

}  // namespace panel
