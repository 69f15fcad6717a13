// The spinner sensitivity screen's table.
#pragma once

#include "panel/panel_table.h"

namespace panel {

// The values are indices into the item rows, so a new item goes before count and its row at the
// same position. With seven names ahead of it, count is 7 and sizes the table.
enum class SensitivityItem : std::uint16_t {
    ok,
    cancel,
    defaults,
    bar,
    test_gauge,
    left_arrow,
    right_arrow,
    count
};
constexpr std::uint16_t sensitivity_item_count = index_of(SensitivityItem::count);

enum class SensitivityBox : std::uint16_t { bar_label, test_label, low, high, help, count };
constexpr std::uint16_t sensitivity_box_count = index_of(SensitivityBox::count);

using SensitivityTable = PanelTable<sensitivity_item_count, sensitivity_box_count>;

namespace sensitivity_texts {
// The text boxes keep pointers into these arrays, so the arrays stand at namespace scope: a
// constexpr table can hold only addresses of static storage.
inline constexpr std::uint16_t bar_label[] = {2004};
inline constexpr std::uint16_t test_label[] = {2005};
inline constexpr std::uint16_t low[] = {2006};
inline constexpr std::uint16_t high[] = {2007};
inline constexpr std::uint16_t help[] = {2008, 2009, 2010};
}  // namespace sensitivity_texts

// The outer braces of each list open the array object, the inner ones its elements.
inline constexpr PanelScreenData<sensitivity_item_count, sensitivity_box_count>
    sensitivity_screen_data = {
        2014,  // Change Spinner Sensitivity
        {{
            {91, 418, 197, 446, 2001, Alignment::centred},   // OK
            {257, 418, 383, 446, 2002, Alignment::centred},  // Cancel
            {429, 418, 538, 446, 2003, Alignment::centred},  // Default
            {120, 181, 520, 209, empty_caption, Alignment::centred},
            {90, 266, 549, 296, empty_caption, Alignment::centred},
            {90, 181, 110, 210, empty_caption, Alignment::centred},
            {529, 181, 549, 210, empty_caption, Alignment::centred},
        }},
        {{
            {sensitivity_texts::bar_label, 1, 120, 152, 520, 175, catalogue::TextStyle::normal,
             Alignment::centred},
            {sensitivity_texts::test_label, 1, 90, 235, 549, 260, catalogue::TextStyle::normal,
             Alignment::centred},
            {sensitivity_texts::low, 1, 20, 152, 180, 175, catalogue::TextStyle::normal,
             Alignment::centred},
            {sensitivity_texts::high, 1, 459, 152, 619, 175, catalogue::TextStyle::normal,
             Alignment::centred},
            {sensitivity_texts::help, 3, 13, 20, 630, 145, catalogue::TextStyle::paragraph,
             Alignment::left},
        }},
};

static_assert(sensitivity_screen_data.items.size() == sensitivity_item_count);
static_assert(sensitivity_screen_data.text_boxes.size() == sensitivity_box_count);
// Ties the row order to the enum: swapping the Cancel and Default rows would put 2002 at index 2
// and stop the build. The rows after it share empty_caption, so a check on the caption cannot tell
// them apart.
static_assert(sensitivity_screen_data.items[index_of(SensitivityItem::defaults)].caption == 2003);

}  // namespace panel
