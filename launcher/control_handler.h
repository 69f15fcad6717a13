// The seam between the launcher's main flow and the per-family control
// handlers: which block a game type uses, and the handler that fills it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "base/games.h"
#include "device/driver.h"
#include "launcher/settings.h"

namespace launcher {

using Family = base::games::Family;

struct FamilyLayout {
    Family family = Family::doom;
    std::size_t block_size_bytes = 0;
    std::size_t vector_offset = 0;       // where the vector number goes
    std::size_t vector_width_bytes = 0;  // 4, 2, or 0 (not in the block)
    bool needs_handler_stack = false;
};

// Layout for game types 1 to 11; any other type gets a layout with
// block_size_bytes 0 (no block, no handler work).
const FamilyLayout& family_layout(GameType type);

// Writes the vector number into the block where the layout puts it (nothing
// for a width of 0: "d2" gets it on its command line).
void write_vector_number(std::span<std::uint8_t> block, const FamilyLayout& layout,
                         std::int32_t vector);

// Dark Forces: the block's name address field holds the linear address of
// the device's name, a zero-terminated string the launcher keeps in machine
// memory. The main flow places the name and writes its address after prefill.
const char* dark_device_name(device::DeviceKind kind);
void set_dark_device_name_address(std::span<std::uint8_t> block, std::uint32_t linear_address);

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
// It follows the game type the settings hold at each call. The Build-engine
// and "d2" families need the handler stack (launcher/handler_stack.h).
std::unique_ptr<ControlHandler> make_handler(const LaunchSettings& settings,
                                             device::DeviceReader& reader);

}  // namespace launcher
