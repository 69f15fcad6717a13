// The Vorlan Striker's work in a DOOM-engine control block: buttons and hat
// for doom and doom2 (DoomControlBlock), buttons, hat and look pitch for
// heretic and hexen (HereticControlBlock), and the shaped movement and turn.
// Shared by vslaunch's DOOM-engine handler and vsrun's handler.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "device/driver.h"
#include "device/shaping.h"

namespace device {

// The two DOOM-engine block layouts: 12 bytes each, the buttons byte of the
// DoomControlBlock and the look and flags of the HereticControlBlock.
inline constexpr std::size_t doom_block_bytes = 12;
inline constexpr std::size_t heretic_block_bytes = 12;
inline constexpr std::size_t doom_buttons_at = 11;
inline constexpr std::uint8_t doom_change_weapon = 0x04;  // in the buttons byte
inline constexpr std::size_t heretic_look_at = 8;
inline constexpr std::size_t heretic_flags_at = 10;

// Weapon numbers 1 to 7 (a slot plus 1) for the four hat directions.
struct HatWeapons {
    std::int16_t north = 0, east = 0, south = 0, west = 0;
};

// Where the movement fields sit in a block.
struct MoveOffsets {
    std::size_t forward = 0, side = 0, turn = 0;
};
inline constexpr MoveOffsets doom_move_offsets{4, 5, 6};
inline constexpr MoveOffsets heretic_move_offsets{2, 3, 4};

// The turn that replaces the spinner's on a turn-around press.
inline constexpr std::int32_t doom_half_turn = 0x8000;

// Clears bytes 4 to 11 and writes the buttons byte 11; advances the
// turn-around state with button 0x10.
void striker_doom_buttons(std::span<std::uint8_t> block, std::int16_t buttons,
                          const HatWeapons& hats, EdgeState& turn_around);

// The Heretic edge states of the Striker and the look accumulator.
struct StrikerHereticState {
    EdgeState& button_10;
    EdgeState& west;
    EdgeState& east;
    std::int16_t& look;
};

// Clears bytes 2 to 11, writes the look pitch (byte 8) and the flags (10-11).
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

void store_moves(std::span<std::uint8_t> block, MoveOffsets at, const Moves& moves);

}  // namespace device
