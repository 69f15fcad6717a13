// The Set Directories screen: one directory field for each game.
#pragma once

#include <cstdint>

#include "menu/screen_table.h"

namespace menu {

// Item i and label i belong together; the fields follow the menu's game order.
enum class DirectoriesItem : std::int16_t {
    ok,
    cancel,
    doom_field,
    doom2_field,
    heretic_field,
    hexen_field,
    dark_field,
    duke3d_field,
    count
};

enum class DirectoriesLabel : std::int16_t {
    ok,
    cancel,
    doom,
    doom2,
    heretic,
    hexen,
    dark,
    duke3d,
    prompt,  // never focused
    count
};

using DirectoriesScreen = ScreenTable<at(DirectoriesItem::count), at(DirectoriesLabel::count)>;

inline constexpr ScreenData<at(DirectoriesItem::count), at(DirectoriesLabel::count)>
    directories_screen_data = {
        "",
        5002,
        8,
        8,
        {{
            {150, 390, 250, 420},  // ok
            {390, 390, 490, 420},  // cancel
            {20, 100, 610, 118},   // doom_field
            {20, 150, 610, 168},   // doom2_field
            {20, 200, 610, 218},   // heretic_field
            {20, 250, 610, 268},   // hexen_field
            {20, 300, 610, 318},   // dark_field
            {20, 350, 610, 368},   // duke3d_field
        }},
        {{
            {"", 2003, 192, 395},                // ok
            {"", 2004, 415, 395},                // cancel
            {"DOOM, Ultimate DOOM", 0, 25, 80},  // doom
            {"DOOM II", 0, 25, 130},             // doom2
            {"Heretic", 0, 25, 180},             // heretic
            {"Hexen", 0, 25, 230},               // hexen
            {"Dark Forces", 0, 25, 280},         // dark
            {"Duke Nukem 3D", 0, 25, 330},       // duke3d
            {"", 5001, 20, 40},                  // prompt
        }},
};

static_assert(directories_screen_data.hit_count == at(DirectoriesItem::count));

}  // namespace menu
