/*
 * Lays out one screen as plain data: twelve item rectangles and five text boxes, joined by a
 * PanelScreen that carries each array with its count. Rows are found by position, so their order
 * has to match CalibrateItem and CalibrateBox. The items are writable, while the texts and boxes
 * are const.
 */
#include "panel/calibrate_table.h"

namespace panel {
namespace {

constexpr catalogue::TextStyle normal = catalogue::TextStyle::normal;
constexpr catalogue::TextStyle paragraph = catalogue::TextStyle::paragraph;
constexpr Alignment centred = Alignment::centred, left = Alignment::left;

// The enum fixes the bound: a thirteenth row does not compile, but a forgotten one is silently
// filled in at the end.
PanelItem items[calibrate_item_count] = {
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
};

const std::uint16_t spinner_label[] = {3001};
const std::uint16_t throttle_label[] = {3002};
const std::uint16_t buttons_label[] = {3003};
const std::uint16_t hat_label[] = {3004};
const std::uint16_t instructions[] = {3005, 3006};

// The number after each text array is how many texts it holds, 2 for instructions; it must follow
// the array's length.
const catalogue::TextBox boxes[calibrate_box_count] = {
    {spinner_label, 1, 22, 341, 315, 365, normal, centred},
    {throttle_label, 1, 13, 106, 125, 170, normal, centred},
    {buttons_label, 1, 331, 335, 630, 360, normal, centred},
    {hat_label, 1, 435, 106, 630, 160, normal, centred},
    {instructions, 2, 13, 18, 630, 100, paragraph, left},
};

}  // namespace

PanelScreen calibrate_panel = {3009, items, calibrate_item_count, boxes, calibrate_box_count};

}  // namespace panel
