// The setup screen of Dark Forces: the alternate line and the buttons.
#pragma once

#include <cstdint>

#include "menu/screen_table.h"

namespace menu {

enum class DarkItem : std::int16_t { text_field, launch_game, ok, cancel, default_button, count };

enum class DarkLabel : std::int16_t {
    alternate_prompt,
    launch_game,
    ok,
    cancel,
    default_button,
    count
};

using DarkScreen = ScreenTable<at(DarkItem::count), at(DarkLabel::count)>;

inline constexpr ScreenData<at(DarkItem::count), at(DarkLabel::count)> dark_screen_data = {
    "Dark Forces",
    1001,
    5,
    5,
    {{
        {19, 399, 610, 417},   // text_field
        {40, 435, 170, 465},   // launch_game
        {215, 435, 315, 465},  // ok
        {355, 435, 455, 465},  // cancel
        {500, 435, 600, 465},  // default_button
    }},
    {{
        {"", 2001, 20, 375},   // alternate_prompt
        {"", 2002, 30, 440},   // launch_game
        {"", 2003, 246, 440},  // ok
        {"", 2004, 380, 440},  // cancel
        {"", 2005, 530, 440},  // default_button
    }},
};

static_assert(dark_screen_data.hit_count == at(DarkItem::count));

}  // namespace menu
