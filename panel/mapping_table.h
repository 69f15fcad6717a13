// The button mapping screen's table.
#pragma once

#include "panel/panel_table.h"

namespace panel {

// Items first_cell ... last_cell are the number cells, see mapping_cell.
enum class MappingItem : std::uint16_t {
    // The three buttons hold values 0 to 2, which the mapping screen uses as offsets from its OK
    // control; putting an item before or between them would break that conversion.
    ok,
    cancel,
    defaults,
    first_cell,
    // With four buttons this is 3 + 16 - 1 = 18, which makes count 19.
    last_cell = first_cell + 4 * button_count - 1,
    count
};
constexpr std::uint16_t mapping_item_count = index_of(MappingItem::count);

// The cell of button number `column` (0 ... 3, shown 1 ... 4) in the row of
// physical button `row`.
constexpr std::uint16_t mapping_cell(Button row, std::uint16_t column) {
    // Rows are four items apart: the Middle row, 3, with column 3 gives 3 + 12 + 3 = 18, the last
    // cell. The column is not checked, and a 4 would name the first cell of the next row, so
    // callers test the number first.
    return static_cast<std::uint16_t>(index_of(MappingItem::first_cell) + 4 * index_of(row) +
                                      column);
}

// The first four labels must keep the order of Button, because the mapping screen turns a row
// number directly into a box index.
enum class MappingBox : std::uint16_t {
    trigger_label,
    top_label,
    thumb_label,
    middle_label,
    number_heading,
    help,
    count
};
constexpr std::uint16_t mapping_box_count = index_of(MappingBox::count);

using MappingTable = PanelTable<mapping_item_count, mapping_box_count>;

namespace mapping_texts {
// The text boxes below refer to these lists instead of holding the caption numbers, so the lists
// need static storage for a constexpr table to point at them.
inline constexpr std::uint16_t trigger_label[] = {4000};
inline constexpr std::uint16_t top_label[] = {4001};
inline constexpr std::uint16_t thumb_label[] = {4002};
inline constexpr std::uint16_t middle_label[] = {4003};
inline constexpr std::uint16_t number_heading[] = {4007};
inline constexpr std::uint16_t help[] = {4008, 4009};

// Neighbouring cells share their border column.
inline constexpr std::int16_t column_x[5] = {186, 253, 320, 387, 454};
// Top and bottom of each row: 42 pixels high with a gap of 16 to the next, so rows, unlike
// columns, share no border.
inline constexpr std::int16_t row_y[4][2] = {{102, 144}, {160, 202}, {218, 260}, {276, 318}};
inline constexpr std::uint16_t column_caption[4] = {100, 102, 103, 104};

// The right edge is the next column's left edge, which is why column_x has five entries for four
// columns: cell(3, 3) runs from x 387 to 454.
constexpr PanelItem cell(int row, int column) {
    return {column_x[column], row_y[row][0],          column_x[column + 1],
            row_y[row][1],    column_caption[column], Alignment::centred};
}
}  // namespace mapping_texts

// Both lists are indexed by enum value, items by MappingItem and text boxes by MappingBox, so an
// entry can move only together with its enumerator.
inline constexpr PanelScreenData<mapping_item_count, mapping_box_count> mapping_screen_data = {
    4010,  // Change Button Mapping
    {{
        {91, 418, 197, 446, 4004, Alignment::centred},   // OK
        {257, 418, 383, 446, 4005, Alignment::centred},  // Cancel
        {429, 418, 538, 446, 4006, Alignment::centred},  // Default
        mapping_texts::cell(0, 0),
        mapping_texts::cell(0, 1),
        mapping_texts::cell(0, 2),
        mapping_texts::cell(0, 3),  // Trigger
        mapping_texts::cell(1, 0),
        mapping_texts::cell(1, 1),
        mapping_texts::cell(1, 2),
        mapping_texts::cell(1, 3),  // Top
        mapping_texts::cell(2, 0),
        mapping_texts::cell(2, 1),
        mapping_texts::cell(2, 2),
        mapping_texts::cell(2, 3),  // Thumb
        mapping_texts::cell(3, 0),
        mapping_texts::cell(3, 1),
        mapping_texts::cell(3, 2),
        mapping_texts::cell(3, 3),  // Middle
    }},
    {{
        {mapping_texts::trigger_label, 1, 58, 102, 186, 144, catalogue::TextStyle::normal,
         Alignment::right},
        {mapping_texts::top_label, 1, 58, 160, 186, 202, catalogue::TextStyle::normal,
         Alignment::right},
        {mapping_texts::thumb_label, 1, 58, 218, 186, 260, catalogue::TextStyle::normal,
         Alignment::right},
        {mapping_texts::middle_label, 1, 58, 276, 186, 318, catalogue::TextStyle::normal,
         Alignment::right},
        {mapping_texts::number_heading, 1, 186, 65, 454, 90, catalogue::TextStyle::normal,
         Alignment::centred},
        {mapping_texts::help, 2, 13, 20, 630, 60, catalogue::TextStyle::paragraph, Alignment::left},
    }},
};

// 19 is the three buttons plus 4 x 4 cells; another button or row has to be reflected here.
static_assert(mapping_screen_data.items.size() == mapping_item_count && mapping_item_count == 19);
static_assert(mapping_screen_data.text_boxes.size() == mapping_box_count);
// Checks the cell order through its far end: the last row's fourth cell must carry the fourth
// column's caption. A cell left out of the list would shift the later ones and stop the build
// here.
static_assert(mapping_screen_data.items[mapping_cell(Button::middle, 3)].caption == 104);

// The notice shown for a mapping that gives two buttons the same number.
constexpr PanelItem duplicate_notice_box = {127, 325, 511, 409, empty_caption, Alignment::centred};

}  // namespace panel
