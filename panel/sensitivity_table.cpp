/*
 * Holds the screen's layout as plain data: the items and text boxes sit in two arrays that
 * sensitivity_panel refers to, with sizes taken from the header's enums. Each text box in turn
 * points at one of the small caption arrays, which have static storage and so last as long as the
 * table.
 */
#include "panel/sensitivity_table.h"

namespace panel {
namespace {

constexpr catalogue::TextStyle normal = catalogue::TextStyle::normal;
constexpr catalogue::TextStyle paragraph = catalogue::TextStyle::paragraph;
constexpr Alignment centred = Alignment::centred, left = Alignment::left;

// Rows follow the order of SensitivityItem, so index 3 is the bar and 5 and 6 its arrows.
PanelItem items[sensitivity_item_count] = {
    {91, 418, 197, 446, 2001, Alignment::centred},   // OK
    {257, 418, 383, 446, 2002, Alignment::centred},  // Cancel
    {429, 418, 538, 446, 2003, Alignment::centred},  // Default
    {120, 181, 520, 209, empty_caption, Alignment::centred},
    {90, 266, 549, 296, empty_caption, Alignment::centred},
    {90, 181, 110, 210, empty_caption, Alignment::centred},
    {529, 181, 549, 210, empty_caption, Alignment::centred},
};

const std::uint16_t bar_label[] = {2004};
const std::uint16_t test_label[] = {2005};
const std::uint16_t low[] = {2006};
const std::uint16_t high[] = {2007};
const std::uint16_t help[] = {2008, 2009, 2010};

const catalogue::TextBox boxes[sensitivity_box_count] = {
    {bar_label, 1, 120, 152, 520, 175, normal, centred},
    {test_label, 1, 90, 235, 549, 260, normal, centred},
    {low, 1, 20, 152, 180, 175, normal, centred},
    {high, 1, 459, 152, 619, 175, normal, centred},
    {help, 3, 13, 20, 630, 145, paragraph, left},
};

}  // namespace

PanelScreen sensitivity_panel = {2014, items, sensitivity_item_count, boxes, sensitivity_box_count};

}  // namespace panel
