// The Vorlan Striker's work in a DOOM-engine control block: buttons and hat
// for doom and doom2 (DoomControlBlock), buttons, hat and look pitch for
// heretic and hexen (HereticControlBlock), and the shaped movement and turn.
// Shared by vslaunch's DOOM-engine handler and vsrun's handler.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "base/control_blocks.h"
#include "device/driver.h"
#include "device/shaping.h"

namespace device {

// The two DOOM-engine block layouts are base::control_block::doom and
// base::control_block::heretic.
inline constexpr std::uint8_t doom_change_weapon = 0x04;  // in the buttons byte

// Weapon numbers 1 to 7 (a slot plus 1) for the four hat directions.
struct HatWeapons {
    std::int16_t north = 0, east = 0, south = 0, west = 0;
};

// The movement fields of a block.
struct MoveFields {
    base::control_block::Field forward, side, turn;
};
inline constexpr MoveFields doom_move_fields{base::control_block::doom::forward,
                                             base::control_block::doom::side,
                                             base::control_block::doom::turn};
inline constexpr MoveFields heretic_move_fields{base::control_block::heretic::forward,
                                                base::control_block::heretic::side,
                                                base::control_block::heretic::turn};

// The turn that replaces the spinner's on a turn-around press.
inline constexpr std::int32_t doom_half_turn = 0x8000;

// Clears the DOOM block's tic command (forward to buttons) and writes its
// buttons; advances the turn-around state with button 0x10.
void striker_doom_buttons(std::span<std::uint8_t> block, std::int16_t buttons,
                          const HatWeapons& hats, EdgeState& turn_around);

// The Heretic edge states of the Striker and the look accumulator.
struct StrikerHereticState {
    EdgeState& button_10;
    EdgeState& west;
    EdgeState& east;
    std::int16_t& look;
};

// Clears the Heretic block from forward to flags, writes the look pitch and
// the flags.
void striker_heretic_buttons(std::span<std::uint8_t> block, std::int16_t buttons,
                             const StrikerHereticState& state);

struct Moves {
    std::int16_t forward = 0;
    std::int16_t side = 0;
    std::int32_t turn = 0;  // cut to 16 bits when stored
};

// Forward from pitch, side from roll (fast with button 0x02), turn from the
// spinner scaled by the throttle.
Moves striker_moves(AxisShaper& forward, AxisShaper& side, const TurnTable& table,
                    const DeviceReading& reading);

void store_moves(std::span<std::uint8_t> block, const MoveFields& at, const Moves& moves);

}  // namespace device
