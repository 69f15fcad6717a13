// A scripted device, the launcher's default settings, and a handler with its
// block in a plain byte buffer.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "device/driver.h"
#include "launcher/block_bytes.h"
#include "launcher/control_handler.h"
#include "launcher/settings.h"

namespace handler_test {

using device::DeviceKind;
using device::DeviceReading;
using launcher::GameType;

class ScriptedReader final : public device::DeviceReader {
  public:
    DeviceReading next{};
    int reads = 0;
    std::function<void()> on_read;  // observes the moment of the driver call
    DeviceReading read() override {
        ++reads;
        if (on_read)
            on_read();
        return next;
    }
};

constexpr std::array<std::int16_t, 20> doom_yaw{0,    300,   739,   1251,  1819,  2431, 3081,
                                                3765, 4479,  5220,  5986,  6775,  7587, 8419,
                                                9270, 10140, 11028, 11932, 12852, 13788};
constexpr std::array<std::int16_t, 20> dark_yaw{0,    75,   185,  313,  455,  608,  770,
                                                941,  1120, 1305, 1497, 1694, 1897, 2105,
                                                2318, 2535, 2757, 2983, 3213, 3447};
constexpr std::array<std::int16_t, 20> build_yaw{0,     534,   1316,  2229,  3240,  4330,  5488,
                                                 6706,  7977,  9297,  10662, 12069, 13514, 14996,
                                                 16512, 18062, 19643, 21253, 22893, 24560};

// The launcher's defaults for a game type.
inline launcher::LaunchSettings default_settings(GameType type, DeviceKind kind) {
    launcher::LaunchSettings s;
    s.game_type = type;
    s.device_kind = kind;
    if (type == GameType::d2)
        return s;
    s.pdz = 10, s.pfz = 65, s.pf = 22, s.rdz = 10, s.rfz = 65, s.rf = 22;
    s.fns = 0, s.fms = 25, s.ffs = 50, s.sns = 0, s.sms = 24, s.sfs = 40;
    s.sy = 1;
    s.yaw = doom_yaw;
    switch (type) {
        case GameType::doom:
        case GameType::doom2:
            s.hat_n = 5, s.hat_e = 6, s.hat_s = 4, s.hat_w = 3;
            break;
        case GameType::dark:
            s.yaw = dark_yaw;
            break;
        case GameType::duke3d:
        case GameType::blood:
        case GameType::rampage:
        case GameType::sw:
            s.fms = 40, s.ffs = 90, s.sms = 40, s.sfs = 90, s.ss = 1;
            s.yaw = build_yaw;
            break;
        default:
            break;
    }
    return s;
}

// Zeroed block, prefill and reset as the main flow does before the game.
struct Rig {
    launcher::LaunchSettings settings;
    ScriptedReader reader;
    std::unique_ptr<launcher::ControlHandler> handler;
    std::vector<std::uint8_t> block;

    Rig(GameType type, DeviceKind kind) : settings(default_settings(type, kind)) {
        handler = launcher::make_handler(settings, reader);
        block.assign(launcher::family_layout(type).block_size_bytes, 0);
        handler->prefill(block, kind);
        handler->reset();
    }
    Rig(const Rig&) = delete;  // the handler refers to settings and reader
    Rig& operator=(const Rig&) = delete;

    void poll(const DeviceReading& reading) {
        reader.next = reading;
        handler->poll(block);
    }

    std::int8_t s8(std::size_t at) const { return static_cast<std::int8_t>(block[at]); }
    std::int16_t s16(std::size_t at) const { return launcher::block::load16(block, at); }
    std::uint16_t u16(std::size_t at) const { return launcher::block::load_u16(block, at); }
    std::int32_t s32(std::size_t at) const { return launcher::block::load32(block, at); }
    float f32(std::size_t at) const { return launcher::block::load_float(block, at); }
};

inline DeviceReading buttons(std::int16_t bits) {
    DeviceReading r;
    r.buttons = bits;
    return r;
}

}  // namespace handler_test
