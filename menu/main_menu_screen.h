// The main menu: the six games, Set Directories and Exit.
#pragma once

#include <cstdint>

#include "menu/screen_table.h"

namespace menu {

// Item i and label i belong together; items 1-6 are the games in menu order.
enum class MainMenuItem : std::int16_t {
    exit,
    doom,
    doom2,
    heretic,
    hexen,
    dark,
    duke3d,
    set_directories,
    count
};

enum class MainMenuLabel : std::int16_t {
    exit,
    doom,
    doom2,
    heretic,
    hexen,
    dark,
    duke3d,
    set_directories,
    prompt,
    trademarks,  // drawn wrapped into its box by the layout set
    count
};

using MainMenuScreen = ScreenTable<at(MainMenuItem::count), at(MainMenuLabel::count)>;

// Labels that the fit places have no position of their own before it.
inline constexpr ScreenData<at(MainMenuItem::count), at(MainMenuLabel::count)>
    main_menu_screen_data = {
        "Corvana Vorlan Striker",
        0,
        8,
        1,
        {{
            {282, 361, 334, 391},  // exit
            {140, 98, 450, 123},   // doom
            {140, 128, 450, 153},  // doom2
            {140, 158, 450, 183},  // heretic
            {140, 188, 450, 213},  // hexen
            {140, 218, 450, 243},  // dark
            {140, 248, 450, 273},  // duke3d
            {140, 298, 400, 323},  // set_directories
        }},
        {{
            {"", 1007, 0, 0},                                    // exit
            {"DOOM, Ultimate DOOM (Id Software)", 0, 145, 100},  // doom
            {"DOOM II (Id Software)", 0, 145, 130},              // doom2
            {"Heretic (Raven Software)", 0, 145, 160},           // heretic
            {"Hexen (Raven Software)", 0, 145, 190},             // hexen
            {"Dark Forces (LucasArts)", 0, 145, 220},            // dark
            {"Duke Nukem 3D (Apogee Software)", 0, 145, 250},    // duke3d
            {"", 1006, 0, 0},                                    // set_directories
            {"", 1008, 50, 50},                                  // prompt
            {"", 1009, 30, 420},                                 // trademarks
        }},
};

static_assert(main_menu_screen_data.hit_count == at(MainMenuItem::count));

}  // namespace menu
