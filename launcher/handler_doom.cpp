// DOOM-engine handler: doom and doom2 fill a DoomControlBlock, heretic and
// hexen a HereticControlBlock.
#include <algorithm>

#include "launcher/block_bytes.h"
#include "launcher/handler_families.h"

namespace launcher {
namespace {

using device::EdgeState;

// Vorlan Striker device bits.
constexpr std::int16_t striker_use = 0x01;
constexpr std::int16_t striker_fast = 0x02;
constexpr std::int16_t striker_attack = 0x04;
constexpr std::int16_t striker_0x10 = 0x10;
constexpr std::int16_t hat_west = 0x20;
constexpr std::int16_t hat_east = 0x40;
constexpr std::int16_t hat_north = 0x80;
constexpr std::int16_t hat_any = 0x1E0;

// Where the movement fields sit in each block.
struct MoveOffsets {
    std::size_t forward, side, turn;
};
constexpr MoveOffsets doom_moves{4, 5, 6};
constexpr MoveOffsets heretic_moves{2, 3, 4};

// DoomControlBlock byte 11.
constexpr std::uint8_t doom_attack = 0x01;
constexpr std::uint8_t doom_use = 0x02;
constexpr std::uint8_t doom_change_weapon = 0x04;
constexpr std::size_t doom_buttons_at = 11;

// HereticControlBlock.
constexpr std::size_t heretic_look_at = 8;
constexpr std::size_t heretic_flags_at = 10;
constexpr std::int16_t look_step = 10;
constexpr std::int16_t look_lowest = -110;
constexpr std::int16_t look_highest = 90;

constexpr std::int32_t half_turn = 0x8000;

std::uint8_t weapon_bits(std::int32_t slot) {
    return static_cast<std::uint8_t>(doom_change_weapon | ((slot & 0x07) << 3));
}

std::int16_t cut16(std::int32_t value) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(value & 0xFFFF));
}

}  // namespace

void load_shaper_settings(const LaunchSettings& s, device::AxisShaper& forward,
                          device::AxisShaper& side) {
    forward.dead_zone = s.pdz;
    forward.full_zone = s.pfz;
    forward.fast_threshold = s.pf;
    forward.no_speed = s.fns;
    forward.medium_speed = s.fms;
    forward.fast_speed = s.ffs;
    side.dead_zone = s.rdz;
    side.full_zone = s.rfz;
    side.fast_threshold = s.rf;
    side.no_speed = s.sns;
    side.medium_speed = s.sms;
    side.fast_speed = s.sfs;
}

device::TurnTable turn_table(const LaunchSettings& settings) {
    return device::TurnTable{settings.yaw, settings.sy};
}

void DoomFamilyHandler::reset() {
    forward_ = {};
    side_ = {};
    edges_.fill(EdgeState::idle);
    look_ = 0;
}

void DoomFamilyHandler::poll(std::span<std::uint8_t> block) {
    const GameType type = settings_.game_type;
    const bool doom = type == GameType::doom || type == GameType::doom2;
    const bool heretic = type == GameType::heretic || type == GameType::hexen;
    if ((!doom && !heretic) || block.size() < doom_block_size)
        return;

    const device::DeviceReading reading = reader_.read();
    if (doom) {
        doom_buttons(block, reading.buttons);
    } else {
        heretic_buttons(block, reading.buttons);
    }

    const MoveOffsets at = doom ? doom_moves : heretic_moves;
    std::int16_t forward = 0;
    std::int16_t side = 0;
    std::int32_t turn = 0;
    if (is_gyrox(settings_)) {
        side = cut16(reading.x / 64);
        forward = cut16(cut16(-reading.y) / 64);
        turn = reading.yaw / 7;
    } else {
        load_shaper_settings(settings_, forward_, side_);
        const bool fast = (reading.buttons & striker_fast) != 0;
        forward = device::shape_axis(forward_, reading.pitch, fast);
        side = device::shape_axis(side_, reading.roll, fast);
        turn = device::scale_turn_by_throttle(turn_table(settings_), reading.yaw, reading.z);
        if (doom && edges_[turn_around] == EdgeState::pressed)
            turn = half_turn;
    }
    block::store8(block, at.forward, forward);
    block::store8(block, at.side, side);
    block::store16(block, at.turn, turn);
}

void DoomFamilyHandler::doom_buttons(std::span<std::uint8_t> block, std::int16_t buttons) {
    block::fill(block, 4, 11, 0);
    std::uint8_t out = 0;
    if (is_gyrox(settings_)) {
        out = static_cast<std::uint8_t>(buttons & 0x03);
        // The highest of the bits 0x80 down to 0x04 picks slot 6 down to 1.
        for (std::int32_t slot = 6; slot >= 1; --slot) {
            if ((buttons & (0x02 << slot)) != 0) {
                out |= weapon_bits(slot);
                break;
            }
        }
    } else {
        device::step_edge(edges_[turn_around], (buttons & striker_0x10) != 0);
        if ((buttons & striker_attack) != 0)
            out |= doom_attack;
        if ((buttons & striker_use) != 0)
            out |= doom_use;
        if ((buttons & hat_any) != 0) {
            std::int16_t weapon = settings_.hat_s;
            if ((buttons & hat_west) != 0) {
                weapon = settings_.hat_w;
            } else if ((buttons & hat_north) != 0) {
                weapon = settings_.hat_n;
            } else if ((buttons & hat_east) != 0) {
                weapon = settings_.hat_e;
            }
            out |= weapon_bits(weapon - 1);
        }
    }
    block::store8(block, doom_buttons_at, out);
}

void DoomFamilyHandler::heretic_buttons(std::span<std::uint8_t> block, std::int16_t buttons) {
    block::fill(block, 2, 11, 0);
    std::uint16_t flags = 0;
    const auto held = [buttons](std::int32_t bit) { return (buttons & bit) != 0; };
    if (is_gyrox(settings_)) {
        device::step_edge(edges_[gyrox_80], held(0x80));
        device::step_edge(edges_[gyrox_40], held(0x40));
        device::step_edge(edges_[gyrox_08], held(0x08));
        flags = static_cast<std::uint16_t>(buttons & 0x07);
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
    } else {
        device::step_edge(edges_[striker_10], held(striker_0x10));
        device::step_edge(edges_[west], held(hat_west));
        device::step_edge(edges_[east], held(hat_east));
        if (held(striker_attack))
            flags |= 0x0001;
        if (held(striker_use))
            flags |= 0x0002;
        if (edges_[striker_10] == EdgeState::pressed)
            flags |= 0x0080;
        if (held(hat_any)) {
            // A hat held on after its press falls through to the look change.
            if (edges_[west] == EdgeState::pressed) {
                flags |= 0x0020;
            } else if (edges_[east] == EdgeState::pressed) {
                flags |= 0x0040;
            } else if (held(hat_north)) {
                look_ = static_cast<std::int16_t>(std::max(look_ - look_step, int{look_lowest}));
            } else {
                look_ = static_cast<std::int16_t>(std::min(look_ + look_step, int{look_highest}));
            }
        }
    }
    block::store8(block, heretic_look_at, look_);
    block::store16(block, heretic_flags_at, flags);
}

}  // namespace launcher
