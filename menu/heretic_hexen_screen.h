// The setup screen of Heretic and Hexen: alternate line, buttons and the four
// speed sliders.
#pragma once

#include <cstdint>

#include "menu/screen_table.h"

namespace menu {

enum class HereticHexenItem : std::int16_t {
    text_field,
    launch_game,
    ok,
    cancel,
    default_button,
    forward_slider,
    forward_button_slider,
    strafe_slider,
    strafe_button_slider,
    forward_left,
    forward_right,
    forward_button_left,
    forward_button_right,
    strafe_left,
    strafe_right,
    strafe_button_left,
    strafe_button_right,
    forward_label_box,  // hit boxes of the speed labels, fitted to them
    forward_button_label_box,
    strafe_label_box,
    strafe_button_label_box,
    count
};

enum class HereticHexenLabel : std::int16_t {
    alternate_prompt,
    launch_game,
    ok,
    cancel,
    default_button,
    forward,
    forward_button,
    strafe,
    strafe_button,
    speed_settings,
    count
};

using HereticHexenScreen = ScreenTable<at(HereticHexenItem::count), at(HereticHexenLabel::count)>;

inline constexpr ScreenData<at(HereticHexenItem::count), at(HereticHexenLabel::count)>
    heretic_hexen_screen_data = {
        "Heretic",
        1001,
        21,
        17,
        {{
            {19, 399, 610, 417},   // text_field
            {40, 435, 170, 465},   // launch_game
            {215, 435, 315, 465},  // ok
            {350, 435, 450, 465},  // cancel
            {500, 435, 600, 465},  // default_button
            {250, 45, 500, 65},    // forward_slider
            {250, 70, 500, 90},    // forward_button_slider
            {250, 95, 500, 115},   // strafe_slider
            {250, 120, 500, 140},  // strafe_button_slider
            {225, 45, 245, 65},    // forward_left
            {505, 45, 525, 65},    // forward_right
            {225, 70, 245, 90},    // forward_button_left
            {505, 70, 525, 90},    // forward_button_right
            {225, 95, 245, 115},   // strafe_left
            {505, 95, 525, 115},   // strafe_right
            {225, 120, 245, 140},  // strafe_button_left
            {505, 120, 525, 140},  // strafe_button_right
            {190, 43, 225, 68},    // forward_label_box
            {190, 68, 225, 92},    // forward_button_label_box
            {190, 93, 225, 118},   // strafe_label_box
            {190, 118, 225, 142},  // strafe_button_label_box
        }},
        {{
            {"", 2001, 20, 375},   // alternate_prompt
            {"", 2002, 30, 440},   // launch_game
            {"", 2003, 246, 440},  // ok
            {"", 2004, 380, 440},  // cancel
            {"", 2005, 530, 440},  // default_button
            {"", 2006, 62, 45},    // forward
            {"", 2007, 62, 70},    // forward_button
            {"", 2008, 62, 95},    // strafe
            {"", 2009, 62, 120},   // strafe_button
            {"", 2022, 19, 23},    // speed_settings
        }},
};

static_assert(heretic_hexen_screen_data.hit_count == at(HereticHexenItem::count));
static_assert(heretic_hexen_screen_data.box_count == at(HereticHexenItem::strafe_button_right) + 1);

}  // namespace menu
