// The setup screen of DOOM and DOOM II: alternate line, buttons, the four
// speed sliders and the hat switch assignment grid.
#pragma once

#include <cstdint>

#include "menu/screen_table.h"

namespace menu {

enum class DoomItem : std::int16_t {
    text_field,
    launch_game,
    ok,
    cancel,
    default_button,
    forward_slider,
    forward_button_slider,
    strafe_slider,
    strafe_button_slider,
    north_column,  // the four hat direction columns
    east_column,
    south_column,
    west_column,
    weapon_column,  // left of the columns; its x1 follows the weapon labels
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
    hat_group,     // the whole grid, a hit region
    north_header,  // fit references of the column headers
    east_header,
    south_header,
    west_header,
    weapon_header,  // inside hat_group, which is hit first
    fist_box,       // fit references of the weapon labels
    pistol_box,
    shotgun_box,
    chaingun_box,
    rocket_launcher_box,
    plasma_box,
    bfg9000_box,
    count
};

enum class DoomLabel : std::int16_t {
    alternate_prompt,
    launch_game,
    ok,
    cancel,
    default_button,
    forward,
    forward_button,
    strafe,
    strafe_button,
    north,
    east,
    south,
    west,
    fist,
    pistol,
    shotgun,
    chaingun,
    rocket_launcher,
    plasma,
    bfg9000,
    speed_settings,
    hat_switch_assignments,
    count
};

using DoomScreen = ScreenTable<at(DoomItem::count), at(DoomLabel::count)>;

// Labels that the fit places have no position of their own before it.
inline constexpr ScreenData<at(DoomItem::count), at(DoomLabel::count)> doom_screen_data = {
    "DOOM/Ultimate DOOM",
    1001,
    32,
    22,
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
        {220, 190, 300, 370},  // north_column
        {300, 190, 390, 370},  // east_column
        {390, 190, 480, 370},  // south_column
        {480, 190, 570, 370},  // west_column
        {60, 190, 220, 370},   // weapon_column
        {225, 45, 245, 65},    // forward_left
        {505, 45, 525, 65},    // forward_right
        {225, 70, 245, 90},    // forward_button_left
        {505, 70, 525, 90},    // forward_button_right
        {225, 95, 245, 115},   // strafe_left
        {505, 95, 525, 115},   // strafe_right
        {225, 120, 245, 140},  // strafe_button_left
        {505, 120, 525, 140},  // strafe_button_right
        {190, 43, 225, 67},    // forward_label_box
        {190, 68, 225, 92},    // forward_button_label_box
        {190, 93, 225, 117},   // strafe_label_box
        {190, 118, 225, 142},  // strafe_button_label_box
        {19, 146, 570, 370},   // hat_group
        {220, 155, 300, 195},  // north_header
        {300, 155, 390, 195},  // east_header
        {390, 155, 480, 195},  // south_header
        {480, 155, 570, 195},  // west_header
        {60, 155, 220, 195},   // weapon_header
        {200, 195, 220, 215},  // fist_box
        {200, 220, 220, 240},  // pistol_box
        {200, 245, 220, 265},  // shotgun_box
        {200, 270, 220, 290},  // chaingun_box
        {200, 295, 220, 315},  // rocket_launcher_box
        {200, 320, 220, 340},  // plasma_box
        {200, 345, 220, 360},  // bfg9000_box
    }},
    {{
        {"", 2001, 19, 376},   // alternate_prompt
        {"", 2002, 30, 440},   // launch_game
        {"", 2003, 246, 440},  // ok
        {"", 2004, 380, 440},  // cancel
        {"", 2005, 530, 440},  // default_button
        {"", 2006, 62, 45},    // forward
        {"", 2007, 62, 70},    // forward_button
        {"", 2008, 62, 95},    // strafe
        {"", 2009, 62, 120},   // strafe_button
        {"", 2011, 0, 0},      // north
        {"", 2012, 0, 0},      // east
        {"", 2013, 0, 0},      // south
        {"", 2014, 0, 0},      // west
        {"", 2015, 70, 195},   // fist
        {"", 2016, 70, 220},   // pistol
        {"", 2017, 70, 245},   // shotgun
        {"", 2018, 70, 270},   // chaingun
        {"", 2019, 70, 295},   // rocket_launcher
        {"", 2020, 70, 320},   // plasma
        {"", 2021, 70, 345},   // bfg9000
        {"", 2022, 19, 23},    // speed_settings
        {"", 2010, 19, 146},   // hat_switch_assignments
    }},
};

static_assert(doom_screen_data.hit_count == at(DoomItem::weapon_header) + 1);
static_assert(doom_screen_data.box_count == at(DoomItem::strafe_button_right) + 1);

}  // namespace menu
