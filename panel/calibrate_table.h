// The calibrate and test screen's table.
#pragma once

#include "panel/panel_table.h"

namespace panel {

// A name's value is the index of its row: ok is 0, the four buttons run from 3 to 6 and
// stick_field is 7. Moving a name means moving its row in every table laid out in this order, and
// a new name goes before count.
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
    count
};
// count stands last, so its value is the number of names before it, here 12.
constexpr std::uint16_t calibrate_item_count = index_of(CalibrateItem::count);

// Indexes the text boxes in the same way, from spinner_label at 0 to instructions at 4.
enum class CalibrateBox : std::uint16_t {
    spinner_label,
    throttle_label,
    buttons_label,
    hat_label,
    instructions,
    count
};
constexpr std::uint16_t calibrate_box_count = index_of(CalibrateBox::count);

using CalibrateTable = PanelTable<calibrate_item_count, calibrate_box_count>;

namespace calibrate_texts {
// The constexpr table below refers to these arrays by address, which works at compile time because
// they have static storage.
inline constexpr std::uint16_t spinner_label[] = {3001};
inline constexpr std::uint16_t throttle_label[] = {3002};
inline constexpr std::uint16_t buttons_label[] = {3003};
inline constexpr std::uint16_t hat_label[] = {3004};
inline constexpr std::uint16_t instructions[] = {3005, 3006};
}  // namespace calibrate_texts

// The button captions are 100, 102, 103 and 104, so a caption cannot be worked out by adding a
// constant to the button's index.
inline constexpr PanelScreenData<calibrate_item_count, calibrate_box_count> calibrate_screen_data =
    {
        3009,  // Calibrate and Test
        {{
            {280, 423, 358, 458, 3000, Alignment::centred},  // OK
            {22, 368, 315, 401, empty_caption, Alignment::centred},
            {51, 180, 86, 296, empty_caption, Alignment::centred},
            {363, 362, 410, 406, 100, Alignment::centred},  // "1"
            {425, 362, 471, 406, 102, Alignment::centred},  // "2"
            {487, 362, 532, 406, 103, Alignment::centred},  // "3"
            {549, 362, 598, 406, 104, Alignment::centred},  // "4"
            {135, 106, 426, 333, empty_caption, Alignment::centred},
            {522, 168, 542, 197, empty_caption, Alignment::centred},
            {487, 222, 507, 251, empty_caption, Alignment::centred},
            {557, 222, 577, 251, empty_caption, Alignment::centred},
            {522, 275, 542, 304, empty_caption, Alignment::centred},
        }},
        {{
            {calibrate_texts::spinner_label, 1, 22, 341, 315, 365, catalogue::TextStyle::normal,
             Alignment::centred},
            {calibrate_texts::throttle_label, 1, 13, 106, 125, 170, catalogue::TextStyle::normal,
             Alignment::centred},
            {calibrate_texts::buttons_label, 1, 331, 335, 630, 360, catalogue::TextStyle::normal,
             Alignment::centred},
            {calibrate_texts::hat_label, 1, 435, 106, 630, 160, catalogue::TextStyle::normal,
             Alignment::centred},
            {calibrate_texts::instructions, 2, 13, 18, 630, 100, catalogue::TextStyle::paragraph,
             Alignment::left},
        }},
};

static_assert(calibrate_screen_data.items.size() == calibrate_item_count);
static_assert(calibrate_screen_data.text_boxes.size() == calibrate_box_count);
// Ties the enum to the row order: a row put in front of OK stops the build here.
static_assert(calibrate_screen_data.items[index_of(CalibrateItem::ok)].caption == 3000);

}  // namespace panel
