// The seam between the launcher's main flow and the per-family control
// handlers: which block a game type uses, and the handler that fills it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "device/driver.h"
#include "launcher/settings.h"

namespace launcher {

enum class Family { doom, heretic, dark, build, quake, descent };

struct FamilyLayout {
    Family family = Family::doom;
    std::size_t block_size_bytes = 0;
    std::size_t vector_offset = 0;  // where the vector number goes
    std::size_t vector_width_bytes = 0;  // 4, 2, or 0 (not in the block)
    bool needs_handler_stack = false;
};

// Layout for game types 1 to 11.
const FamilyLayout& family_layout(GameType type);

class ControlHandler {
public:
    virtual ~ControlHandler() = default;
    // Writes the family's fixed prefill into a zeroed block.
    virtual void prefill(std::span<std::uint8_t> block, device::DeviceKind kind) const = 0;
    // Edge states to Idle, accumulators and shaper memories to 0.
    virtual void reset() = 0;
    // One game poll: reads the device once and writes the block in place.
    // Allocates nothing.
    virtual void poll(std::span<std::uint8_t> block) = 0;
};

// The handler for the settings' game type; settings and reader must outlive it.
std::unique_ptr<ControlHandler> make_handler(const LaunchSettings& settings,
                                             device::DeviceReader& reader);

}  // namespace launcher
