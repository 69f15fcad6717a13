// The launcher's settings record and game table.
#pragma once

#include <array>
#include <cstdint>

#include "device/driver.h"

namespace launcher {

enum class GameType : std::int16_t {
    none = 0, doom, doom2, heretic, hexen, dark, duke3d, quake, d2, blood, rampage, sw
};
constexpr int game_type_count = 12;  // including none

struct LaunchSettings {
    std::int16_t debug = 0;
    GameType game_type = GameType::none;
    device::DeviceKind device_kind = device::DeviceKind::none;
    std::int16_t pdz = 0, pfz = 0, pf = 0, rdz = 0, rfz = 0, rf = 0;
    std::int16_t fns = 0, fms = 0, ffs = 0, sns = 0, sms = 0, sfs = 0;
    std::int16_t sp = 0, sr = 0, sy = 0;
    std::array<std::int16_t, 20> yaw{};
    std::int16_t hat_n = 0, hat_e = 0, hat_s = 0, hat_w = 0;
    std::array<char, 256> directory{};  // 255 characters and the terminating zero
    std::int16_t ss = 0;
};

}  // namespace launcher
