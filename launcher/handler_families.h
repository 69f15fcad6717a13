// The per-family control handlers behind make_handler(). Each reads the
// settings by reference on every call and the device once per game poll.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "base/control_blocks.h"
#include "device/driver.h"
#include "device/shaping.h"
#include "device/striker_doom_engine.h"
#include "launcher/settings.h"

namespace launcher {

namespace blocks = base::control_block;
// Sizes come from the block layouts, so each poll() can refuse a span too short for its fields
// before it reads the device.
constexpr std::size_t doom_block_size = blocks::doom_layout.size_bytes;
constexpr std::size_t dark_block_size = blocks::dark_layout.size_bytes;
constexpr std::size_t build_block_size = blocks::build_layout.size_bytes;
constexpr std::size_t quake_block_size = blocks::quake_layout.size_bytes;
constexpr std::size_t descent_block_size = blocks::descent_layout.size_bytes;
// DoomFamilyHandler::poll() compares against doom_block_size for both block types; a layout change
// that made them differ must stop the build here.
static_assert(blocks::heretic_layout.size_bytes == doom_block_size);

// Shaper parameters and turn table from the settings, read at each call.
void load_shaper_settings(const LaunchSettings& settings, device::AxisShaper& forward,
                          device::AxisShaper& side);
device::TurnTable turn_table(const LaunchSettings& settings);

// There is no third case: the handlers treat every other device kind as the Striker.
inline bool is_gyrox(const LaunchSettings& settings) {
    return settings.device_kind == device::DeviceKind::gyrox;
}

// doom, doom2 (DoomControlBlock) and heretic, hexen (HereticControlBlock).
class DoomFamilyHandler {
  public:
    // Both arguments are kept as references, here and in the other handlers, so the settings and
    // the reader must outlive the handler.
    DoomFamilyHandler(const LaunchSettings& settings, device::DeviceReader& reader)
        : settings_(settings), reader_(reader) {}
    void reset();
    void poll(std::span<std::uint8_t> block);

  private:
    // Each button function fills its own block type; poll() picks one by game type and calls it
    // before it stores the moves.
    void doom_buttons(std::span<std::uint8_t> block, std::int16_t buttons);
    void heretic_buttons(std::span<std::uint8_t> block, std::int16_t buttons);

    // Indexes into edges_. A new name here needs a larger array below. The first four serve the
    // Striker and the gyrox_ ones the Gyrox 2.
    enum Edge : std::size_t { turn_around, striker_10, west, east, gyrox_80, gyrox_40, gyrox_08 };
    const LaunchSettings& settings_;
    device::DeviceReader& reader_;
    device::AxisShaper forward_{};
    device::AxisShaper side_{};
    std::array<device::EdgeState, 7> edges_{};
    // The look value for heretic and hexen, kept between polls and set back to 0 by reset().
    std::int16_t look_ = 0;
};

// Has no reset() because it remembers nothing between polls; the running turn sum lives in the
// game's block.
class DarkHandler {
  public:
    DarkHandler(const LaunchSettings& settings, device::DeviceReader& reader)
        : settings_(settings), reader_(reader) {}
    // Static, as the starting values depend on neither settings nor device.
    static void prefill(std::span<std::uint8_t> block);
    void poll(std::span<std::uint8_t> block);

  private:
    const LaunchSettings& settings_;
    device::DeviceReader& reader_;
};

// duke3d, blood, rampage, sw; runs on the handler stack.
class BuildHandler {
  public:
    BuildHandler(const LaunchSettings& settings, device::DeviceReader& reader)
        : settings_(settings), reader_(reader) {}
    static void prefill(std::span<std::uint8_t> block);
    void reset();
    // Does nothing unless a HandlerStack is held while it is called.
    void poll(std::span<std::uint8_t> block);

  private:
    const LaunchSettings& settings_;
    device::DeviceReader& reader_;
    device::AxisShaper forward_{};
    device::AxisShaper side_{};
};

// Movement that has to last from poll to poll is summed in the block, not here. The two shapers
// are used for the Striker only.
class QuakeHandler {
  public:
    QuakeHandler(const LaunchSettings& settings, device::DeviceReader& reader)
        : settings_(settings), reader_(reader) {}
    // Takes the device kind as an argument because a static function has no settings_ to ask.
    static void prefill(std::span<std::uint8_t> block, device::DeviceKind kind);
    void reset();
    void poll(std::span<std::uint8_t> block);

  private:
    const LaunchSettings& settings_;
    device::DeviceReader& reader_;
    device::AxisShaper forward_{};
    device::AxisShaper side_{};
};

// d2; runs on the handler stack. Uses no settings but the device kind.
class DescentHandler {
  public:
    DescentHandler(const LaunchSettings& settings, device::DeviceReader& reader)
        : settings_(settings), reader_(reader) {}
    void reset();
    void poll(std::span<std::uint8_t> block);

  private:
    // One bit per slot, from 0x01 for slot 0 to 0x20 for slot 5. These masks serve the Gyrox 2;
    // the Striker's replace them at the first poll.
    static constexpr std::array<std::uint16_t, 6> default_masks{0x01, 0x02, 0x04, 0x08, 0x10, 0x20};
    const LaunchSettings& settings_;
    device::DeviceReader& reader_;
    // The button word of the last completed poll, against which the next one is compared to find
    // changes.
    std::uint16_t previous_buttons_ = 0;
    bool first_call_ = true;
    std::array<std::uint16_t, 6> masks_ = default_masks;
};

}  // namespace launcher
