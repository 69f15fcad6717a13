// The launcher's settings record.
#pragma once

#include <array>
#include <cstdint>

#include "base/games.h"
#include "device/driver.h"

namespace launcher {

// The game types and their table: base/games.h.
using GameType = base::games::GameType;
using base::games::game_type_count;

struct LaunchSettings {
    std::int16_t debug = 0;
    GameType game_type = GameType::none;
    device::DeviceKind device_kind = device::DeviceKind::none;
    // The stick's zones, in 64ths of the raw axis (keys PDZ PFZ PF, RDZ RFZ RF).
    std::int16_t pitch_dead_zone = 0, pitch_full_zone = 0, pitch_fast_threshold = 0;
    std::int16_t roll_dead_zone = 0, roll_full_zone = 0, roll_fast_threshold = 0;
    // Speeds inside the dead zone, walking and running (FNS FMS FFS, SNS SMS SFS).
    std::int16_t forward_no_speed = 0, forward_medium_speed = 0, forward_fast_speed = 0;
    std::int16_t side_no_speed = 0, side_medium_speed = 0, side_fast_speed = 0;
    // SP and SR have no effect; SY 0 turns the turn scaling off.
    std::int16_t pitch_scale = 0, roll_scale = 0, yaw_scale = 0;
    std::array<std::int16_t, 20> yaw{};  // the spinner's turn table, Yaw00 to Yaw19
    // The weapon, 1 to 7, on each hat direction (HatN HatE HatS HatW).
    std::int16_t hat_north = 0, hat_east = 0, hat_south = 0, hat_west = 0;
    std::array<char, 256> directory{};  // 255 characters and the terminating zero
    std::int16_t spinner_speed = 0;     // SS: the Build-engine turn speed in eighths
};

}  // namespace launcher
