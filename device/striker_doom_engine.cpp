/*
 * Turns one Striker reading into the fields of a DOOM-engine control block. The two button
 * functions first clear the block's command fields and then write buttons, so store_moves() has to
 * come after them or its values are wiped. striker_moves() computes the movement without touching
 * the block. Edge states, look pitch and axis memory belong to the caller and carry over from call
 * to call, so each function should run once per reading.
 */
#include "device/striker_doom_engine.h"

#include <algorithm>

#include "base/driver_protocol.h"
#include "device/block_bytes.h"

namespace device {
namespace {

// The Vorlan Striker's buttons as the DOOM engines use them.
constexpr std::uint16_t striker_use = base::driver::striker::top;
constexpr std::uint16_t striker_fast = base::driver::striker::thumb;
constexpr std::uint16_t striker_attack = base::driver::striker::trigger;
constexpr std::uint16_t striker_0x10 = base::driver::striker::middle;
using base::driver::striker::hat_any;
using base::driver::striker::hat_east;
using base::driver::striker::hat_north;
using base::driver::striker::hat_west;

namespace doom_block = base::control_block::doom;
namespace heretic_block = base::control_block::heretic;

// In the DoomControlBlock's buttons.
constexpr std::uint8_t doom_attack = 0x01;
constexpr std::uint8_t doom_use = 0x02;

// HereticControlBlock look pitch.
constexpr std::int16_t look_step = 10;
// Both limits fit a signed byte, which is all the block stores of the look pitch.
constexpr std::int16_t look_lowest = -110;
constexpr std::int16_t look_highest = 90;

}  // namespace

void striker_doom_buttons(std::span<std::uint8_t> block, std::int16_t buttons,
                          const HatWeapons& hats, EdgeState& turn_around) {
    device::block::fill(block, doom_block::forward.at, doom_block::buttons.last(), 0);
    // Only the state advances here; no turn is written, so acting on the press is left to the
    // caller.
    step_edge(turn_around, (buttons & striker_0x10) != 0);
    std::uint8_t out = 0;
    if ((buttons & striker_attack) != 0)
        out |= doom_attack;
    if ((buttons & striker_use) != 0)
        out |= doom_use;
    if ((buttons & hat_any) != 0) {
        std::int16_t weapon = hats.south;
        // A diagonal sets two hat bits, and the first match wins: west, then north, then east.
        // South is what remains.
        if ((buttons & hat_west) != 0)
            weapon = hats.west;
        else if ((buttons & hat_north) != 0)
            weapon = hats.north;
        else if ((buttons & hat_east) != 0)
            weapon = hats.east;
        // The weapon goes in as a slot from 0, in bits 3 to 5 above the change flag: weapon 3
        // gives slot 2, 0x10, and with the flag 0x14. The mask keeps it out of the higher bits.
        out |= static_cast<std::uint8_t>(doom_change_weapon | (((weapon - 1) & 0x07) << 3));
    }
    device::block::store8(block, doom_block::buttons.at, out);
}

void striker_heretic_buttons(std::span<std::uint8_t> block, std::int16_t buttons,
                             const StrikerHereticState& state) {
    device::block::fill(block, heretic_block::forward.at, heretic_block::flags.last(), 0);
    const auto held = [buttons](std::int32_t bit) { return (buttons & bit) != 0; };
    step_edge(state.button_10, held(striker_0x10));
    step_edge(state.west, held(hat_west));
    step_edge(state.east, held(hat_east));
    std::uint16_t flags = 0;
    if (held(striker_attack))
        flags |= 0x0001;
    if (held(striker_use))
        flags |= 0x0002;
    // Set only in the call that sees the press, so holding the button does not repeat the action.
    if (state.button_10 == EdgeState::pressed)
        flags |= 0x0080;
    if (held(hat_any)) {
        // A hat held on after its press falls through to the look change.
        if (state.west == EdgeState::pressed) {
            flags |= 0x0020;
        } else if (state.east == EdgeState::pressed) {
            flags |= 0x0040;
        } else if (held(hat_north)) {
            // Each call with the hat held moves the pitch one step and stops at the limit: -105
            // becomes -110, not -115.
            state.look =
                static_cast<std::int16_t>(std::max(state.look - look_step, int{look_lowest}));
        } else {
            // Reached by south, and also by west or east once their press call is over, unless
            // north is held too.
            state.look =
                static_cast<std::int16_t>(std::min(state.look + look_step, int{look_highest}));
        }
    }
    // Written in every call, because the fill above has cleared it; the pitch therefore stays
    // where the hat left it.
    device::block::store8(block, heretic_block::look.at, state.look);
    device::block::store16(block, heretic_block::flags.at, flags);
}

Moves striker_moves(AxisShaper& forward, AxisShaper& side, const TurnTable& table,
                    const DeviceReading& reading) {
    const bool fast = (reading.buttons & striker_fast) != 0;
    Moves moves;
    moves.forward = shape_axis(forward, reading.pitch, fast);
    moves.side = shape_axis(side, reading.roll, fast);
    moves.turn = scale_turn_by_throttle(table, reading.yaw, reading.z);
    return moves;
}

void store_moves(std::span<std::uint8_t> block, const MoveFields& at, const Moves& moves) {
    // Forward and side take one byte each, so the shaper's speeds must fit a signed byte to keep
    // their sign.
    device::block::store8(block, at.forward.at, moves.forward);
    device::block::store8(block, at.side.at, moves.side);
    device::block::store16(block, at.turn.at, moves.turn);
}

}  // namespace device
