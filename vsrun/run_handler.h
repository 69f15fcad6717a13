// vsrun's control handler: the Vorlan Striker into the DoomControlBlock or
// HereticControlBlock of the configured game, movement into both, and in
// debug mode a ring of records of large spinner readings.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "base/control_blocks.h"
#include "device/driver.h"
#include "device/shaping.h"
#include "device/striker_doom_engine.h"
#include "vsrun/run_settings.h"

namespace vsrun {

// Both blocks have the same size.
inline constexpr std::size_t control_block_bytes = base::control_block::doom_layout.size_bytes;
static_assert(base::control_block::heretic_layout.size_bytes == control_block_bytes);

// Milliseconds since vsrun started.
class Clock {
  public:
    virtual ~Clock() = default;
    virtual std::int32_t elapsed_ms() = 0;
};

struct TurnRecord {
    std::int32_t time_ms = 0;
    std::int16_t yaw = 0;   // the spinner reading
    std::int16_t turn = 0;  // the DoomControlBlock's turn
};

inline constexpr std::size_t debug_ring_entries = 72;

struct DebugRing {
    std::array<TurnRecord, debug_ring_entries> records{};
    std::uint16_t index = 0;
};

// The two blocks the handler writes, 12 bytes each.
struct RunBlocks {
    std::span<std::uint8_t> doom;
    std::span<std::uint8_t> heretic;
};

class RunControlHandler {
  public:
    RunControlHandler(const RunSettings& settings, device::DeviceReader& reader, Clock& clock)
        : settings_(settings), reader_(reader), clock_(clock) {}

    // The shaper memories and the ring index to 0.
    void reset_shaping();
    // The look accumulator to 0 and the edge states to Idle.
    void reset_buttons();
    // One game poll: reads the device once and rewrites the blocks.
    void poll(const RunBlocks& blocks);

    const DebugRing& ring() const { return ring_; }

  private:
    void record_turn(std::int16_t yaw, std::span<const std::uint8_t> doom_block);

    const RunSettings& settings_;
    device::DeviceReader& reader_;
    Clock& clock_;
    device::AxisShaper forward_{};
    device::AxisShaper side_{};
    device::EdgeState turn_around_ = device::EdgeState::idle;
    device::EdgeState button_10_ = device::EdgeState::idle;
    device::EdgeState west_ = device::EdgeState::idle;
    device::EdgeState east_ = device::EdgeState::idle;
    std::int16_t look_ = 0;
    DebugRing ring_{};
};

// "Debug results:" and 24 lines of three ring entries each, in ring order.
std::string format_debug_table(const DebugRing& ring);

}  // namespace vsrun
