// The games the suite serves, one row each, indexed by the game type the
// settings files and the launchers number them by: the name, the family
// whose control block and handler the game takes, the launcher's defaults
// and the menu's title. Each family's row holds its block layout and the
// switch that hands the game the block's address. Everything that lists the
// games (the launchers, the menu, the game stand-in, libvscontrol) takes
// them from here; a new game is a row, a new family a row and a field table
// in base/control_blocks.h.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/control_blocks.h"
#include "base/text.h"

namespace base::games {

// libvscontrol numbers the families from 1 in this order.
enum class Family : std::uint8_t { doom, heretic, dark, build, quake, descent };
inline constexpr std::size_t family_count = 6;

struct FamilyFacts {
    const control_block::Layout* layout = nullptr;
    const char* address_switch = "";   // the game's switch before the block's address
    bool needs_handler_stack = false;  // the handler runs on the launcher's handler stack
};

inline constexpr std::array<FamilyFacts, family_count> families{{
    {&control_block::doom_layout, "-control", false},
    {&control_block::heretic_layout, "-externdriver", false},
    {&control_block::dark_layout, "/a", false},
    {&control_block::build_layout, "-control", true},
    {&control_block::quake_layout, "-control", false},
    {&control_block::descent_layout, "-xcontrol", true},
}};

constexpr const FamilyFacts& facts_of(Family family) {
    return families[static_cast<std::size_t>(family)];
}
constexpr const control_block::Layout& layout_of(Family family) {
    return *facts_of(family).layout;
}

enum class GameType : std::int16_t {
    none = 0,
    doom,
    doom2,
    heretic,
    hexen,
    dark,
    duke3d,
    quake,
    d2,
    blood,
    rampage,
    sw
};
inline constexpr int game_type_count = 12;  // including none

// The launcher's settings before a settings file is read.
enum class LaunchDefaults : std::uint8_t {
    none,            // everything 0
    doom_with_hats,  // DOOM's speeds and turn table, and a weapon on each hat direction
    doom,            // DOOM's speeds and turn table
    dark,            // DOOM's speeds, Dark Forces' turn table
    build,           // the Build engine's speeds, spinner speed and turn table
};

struct Game {
    const char* name = "";  // on the command line, "<name>.ini", the game's program
    Family family = Family::doom;
    LaunchDefaults defaults = LaunchDefaults::none;
    const char* menu_title = "";  // the menu's setup screen; "" where the menu has none
};

inline constexpr std::array<Game, game_type_count> games{{
    {"none", Family::doom, LaunchDefaults::none, ""},
    {"doom", Family::doom, LaunchDefaults::doom_with_hats, "DOOM/Ultimate DOOM"},
    {"doom2", Family::doom, LaunchDefaults::doom_with_hats, "DOOM II"},
    {"heretic", Family::heretic, LaunchDefaults::doom, "Heretic"},
    {"hexen", Family::heretic, LaunchDefaults::doom, "Hexen"},
    {"dark", Family::dark, LaunchDefaults::dark, "Dark Forces"},
    {"duke3d", Family::build, LaunchDefaults::build, "Duke Nukem"},
    {"quake", Family::quake, LaunchDefaults::doom, ""},
    {"d2", Family::descent, LaunchDefaults::none, ""},
    {"blood", Family::build, LaunchDefaults::build, ""},
    {"rampage", Family::build, LaunchDefaults::build, ""},
    {"sw", Family::build, LaunchDefaults::build, ""},
}};

// True for the types 1 to 11; type 0 is "none", never a game.
constexpr bool is_game(int type) {
    return type >= 1 && type < game_type_count;
}

// The type's row; the row of "none" for 0 and anything out of range.
constexpr const Game& game_row(GameType type) {
    const int index = static_cast<int>(type);
    return games[static_cast<std::size_t>(is_game(index) ? index : 0)];
}

// The game whose name matches, case ignored; none when no game has it.
constexpr GameType find_game(std::string_view name) {
    for (int type = 1; type < game_type_count; ++type)
        if (equals_ignoring_case(name, games[static_cast<std::size_t>(type)].name))
            return static_cast<GameType>(type);
    return GameType::none;
}

}  // namespace base::games
