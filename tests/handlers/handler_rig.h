// A scripted device, the launcher's own default settings, and a handler with
// its block in a plain byte buffer. The tests state their expected values as
// numbers, so a wrong default shows as a failure here too.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "device/block_bytes.h"
#include "device/driver.h"
#include "launcher/control_handler.h"
#include "launcher/game_settings.h"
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

// The launcher's defaults for a game type.
inline launcher::LaunchSettings default_settings(GameType type, DeviceKind kind) {
    launcher::LaunchSettings s;
    s.game_type = type;
    s.device_kind = kind;
    launcher::fill_launch_defaults(s);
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
    std::int16_t s16(std::size_t at) const { return device::block::load16(block, at); }
    std::uint16_t u16(std::size_t at) const { return device::block::load_u16(block, at); }
    std::int32_t s32(std::size_t at) const { return device::block::load32(block, at); }
    float f32(std::size_t at) const { return device::block::load_float(block, at); }
};

inline DeviceReading buttons(std::int16_t bits) {
    DeviceReading r;
    r.buttons = bits;
    return r;
}

}  // namespace handler_test
