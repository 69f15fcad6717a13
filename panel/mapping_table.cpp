/*
 * Builds the button mapping screen from three buttons, a 4x4 grid of number cells and six text
 * boxes, and joins them in mapping_panel. The grid's cells are computed from shared column and row
 * edges, so moving an edge moves every cell on it.
 */
#include "panel/mapping_table.h"

namespace panel {
namespace {

constexpr catalogue::TextStyle normal = catalogue::TextStyle::normal;
constexpr catalogue::TextStyle paragraph = catalogue::TextStyle::paragraph;
constexpr Alignment centred = Alignment::centred, left = Alignment::left, right = Alignment::right;

// Neighbouring cells share their border column.
constexpr std::int16_t column_x[5] = {186, 253, 320, 387, 454};
constexpr std::int16_t row_y[4][2] = {{102, 144}, {160, 202}, {218, 260}, {276, 318}};
// Looked up by column, because the caption numbers are not consecutive.
constexpr std::uint16_t column_caption[4] = {100, 102, 103, 104};

// cell(1, 2) spans x 320 to 387 and y 160 to 202 with caption 103.
constexpr PanelItem cell(int row, int column) {
    return {column_x[column], row_y[row][0],          column_x[column + 1],
            row_y[row][1],    column_caption[column], Alignment::centred};
}

// The order has to follow MappingItem: buttons first, then the cells row by row, as mapping_cell
// computes their indices.
PanelItem items[mapping_item_count] = {
    {91, 418, 197, 446, 4004, Alignment::centred},   // OK
    {257, 418, 383, 446, 4005, Alignment::centred},  // Cancel
    {429, 418, 538, 446, 4006, Alignment::centred},  // Default
    cell(0, 0),
    cell(0, 1),
    cell(0, 2),
    cell(0, 3),  // Trigger
    cell(1, 0),
    cell(1, 1),
    cell(1, 2),
    cell(1, 3),  // Top
    cell(2, 0),
    cell(2, 1),
    cell(2, 2),
    cell(2, 3),  // Thumb
    cell(3, 0),
    cell(3, 1),
    cell(3, 2),
    cell(3, 3),  // Middle
};

const std::uint16_t trigger_label[] = {4000};
const std::uint16_t top_label[] = {4001};
const std::uint16_t thumb_label[] = {4002};
const std::uint16_t middle_label[] = {4003};
const std::uint16_t number_heading[] = {4007};
const std::uint16_t help[] = {4008, 4009};

// The order follows MappingBox. The value after each list is its number of lines, so a line added
// to help needs its 2 raised as well.
const catalogue::TextBox boxes[mapping_box_count] = {
    {trigger_label, 1, 58, 102, 186, 144, normal, right},
    {top_label, 1, 58, 160, 186, 202, normal, right},
    {thumb_label, 1, 58, 218, 186, 260, normal, right},
    {middle_label, 1, 58, 276, 186, 318, normal, right},
    {number_heading, 1, 186, 65, 454, 90, normal, centred},
    {help, 2, 13, 20, 630, 60, paragraph, left},
};

}  // namespace

PanelScreen mapping_panel = {4010, items, mapping_item_count, boxes, mapping_box_count};

}  // namespace panel
