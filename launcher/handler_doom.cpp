// DOOM-engine handler: doom and doom2 fill a DoomControlBlock, heretic and
// hexen a HereticControlBlock.
#include "base/control_blocks.h"
#include "base/words.h"
#include "device/block_bytes.h"
#include "device/striker_doom_engine.h"
#include "launcher/handler_families.h"

namespace launcher {
namespace {

using device::EdgeState;

using device::doom_change_weapon;
namespace doom_block = base::control_block::doom;
namespace heretic_block = base::control_block::heretic;

// The slot number sits in bits 3 to 5 beside the change flag: slot 4 adds 0x20. Slots above 7
// would be cut to their low three bits.
std::uint8_t weapon_bits(std::int32_t slot) {
    return static_cast<std::uint8_t>(doom_change_weapon | ((slot & 0x07) << 3));
}

using base::cut16;

}  // namespace

// Pitch settings drive the forward shaper and roll settings the side shaper. Only these six
// parameters of each are written; anything else a shaper holds carries over from the last poll.
void load_shaper_settings(const LaunchSettings& s, device::AxisShaper& forward,
                          device::AxisShaper& side) {
    forward.dead_zone = s.pitch_dead_zone;
    forward.full_zone = s.pitch_full_zone;
    forward.fast_threshold = s.pitch_fast_threshold;
    forward.no_speed = s.forward_no_speed;
    forward.medium_speed = s.forward_medium_speed;
    forward.fast_speed = s.forward_fast_speed;
    side.dead_zone = s.roll_dead_zone;
    side.full_zone = s.roll_full_zone;
    side.fast_threshold = s.roll_fast_threshold;
    side.no_speed = s.side_no_speed;
    side.medium_speed = s.side_medium_speed;
    side.fast_speed = s.side_fast_speed;
}

device::TurnTable turn_table(const LaunchSettings& settings) {
    return device::TurnTable{settings.yaw, settings.yaw_scale};
}

void DoomFamilyHandler::reset() {
    forward_ = {};
    side_ = {};
    edges_.fill(EdgeState::idle);
    look_ = 0;
}

// Buttons come before movement for two reasons: the Gyrox button code clears a block range that
// starts at the forward field, and the turn-around edge must be up to date before the turn is
// chosen.
void DoomFamilyHandler::poll(std::span<std::uint8_t> block) {
    const GameType type = settings_.game_type;
    const bool doom = type == GameType::doom || type == GameType::doom2;
    const bool heretic = type == GameType::heretic || type == GameType::hexen;
    // One size check serves both block types, whose equal size is asserted in the header.
    if ((!doom && !heretic) || block.size() < doom_block_size)
        return;

    const device::DeviceReading reading = reader_.read();
    if (doom)
        doom_buttons(block, reading.buttons);
    else
        heretic_buttons(block, reading.buttons);

    device::Moves moves;
    if (is_gyrox(settings_)) {
        // Divisions truncate towards zero: x = 6400 gives a side move of 100, and x = 63 gives
        // none.
        moves.side = cut16(reading.x / 64);
        moves.forward = cut16(cut16(-reading.y) / 64);
        moves.turn = reading.yaw / 7;
    } else {
        load_shaper_settings(settings_, forward_, side_);
        moves = device::striker_moves(forward_, side_, turn_table(settings_), reading);
        // The half turn replaces the turn from the yaw table instead of adding to it. Heretic and
        // hexen do not use this edge.
        if (doom && edges_[turn_around] == EdgeState::pressed)
            moves.turn = device::doom_half_turn;
    }
    device::store_moves(block, doom ? device::doom_move_fields : device::heretic_move_fields,
                        moves);
}

void DoomFamilyHandler::doom_buttons(std::span<std::uint8_t> block, std::int16_t buttons) {
    if (!is_gyrox(settings_)) {
        const device::HatWeapons hats{settings_.hat_north, settings_.hat_east, settings_.hat_south,
                                      settings_.hat_west};
        device::striker_doom_buttons(block, buttons, hats, edges_[turn_around]);
        return;
    }
    // Wipes the last poll's movement and buttons together, so poll() has to store the new moves
    // after this.
    device::block::fill(block, doom_block::forward.at, doom_block::buttons.last(), 0);
    std::uint8_t out = static_cast<std::uint8_t>(buttons & 0x03);
    // The highest of the bits 0x80 down to 0x04 picks slot 6 down to 1.
    for (std::int32_t slot = 6; slot >= 1; --slot) {
        // The mask for a slot is 0x02 << slot, so 0x24 matches first at slot 4 (0x20) and the held
        // 0x04 for slot 1 is ignored.
        if ((buttons & (0x02 << slot)) != 0) {
            out |= weapon_bits(slot);
            // Going on would or a second slot number into the same three bits: 4 and 1 would read
            // as slot 5.
            break;
        }
    }
    device::block::store8(block, doom_block::buttons.at, out);
}

void DoomFamilyHandler::heretic_buttons(std::span<std::uint8_t> block, std::int16_t buttons) {
    if (!is_gyrox(settings_)) {
        device::striker_heretic_buttons(block, buttons,
                                        {edges_[striker_10], edges_[west], edges_[east], look_});
        return;
    }
    device::block::fill(block, heretic_block::forward.at, heretic_block::flags.last(), 0);
    const auto held = [buttons](std::int32_t bit) { return (buttons & bit) != 0; };
    // The three edges are stepped on every Gyrox poll, held or not, so that a release is noticed
    // too, and before the flags below look at them.
    device::step_edge(edges_[gyrox_80], held(0x80));
    device::step_edge(edges_[gyrox_40], held(0x40));
    device::step_edge(edges_[gyrox_08], held(0x08));
    // The low three bits pass straight through, and 0x10 and 0x20 move to 0x0100 and 0x0200 for as
    // long as they are held. The other three buttons set a flag only while their edge reads as
    // pressed.
    std::uint16_t flags = static_cast<std::uint16_t>(buttons & 0x07);
    if (held(0x10))
        flags |= 0x0100;
    if (held(0x20))
        flags |= 0x0200;
    if (edges_[gyrox_08] == EdgeState::pressed)
        flags |= 0x0010;
    if (edges_[gyrox_40] == EdgeState::pressed)
        flags |= 0x0040;
    if (edges_[gyrox_80] == EdgeState::pressed)
        flags |= 0x0080;
    // The Gyrox 2 never changes the look accumulator.
    device::block::store8(block, heretic_block::look.at, look_);
    device::block::store16(block, heretic_block::flags.at, flags);
}

}  // namespace launcher
