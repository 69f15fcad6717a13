// Dark Forces handler: 32-bit fixed-point values (0x10000 = 1.0) in a
// 308-byte DarkControlBlock.
#include "base/control_blocks.h"
#include "base/driver_protocol.h"
#include "base/words.h"
#include "device/block_bytes.h"
#include "launcher/control_handler.h"
#include "launcher/handler_families.h"

namespace launcher {
namespace {

using device::fixed_one;

namespace fields = base::control_block::dark;
constexpr std::size_t name_address_at = fields::name_address.at;
constexpr std::size_t turn_accumulator_at = fields::turn_accumulator.at;
constexpr std::size_t forward_at = fields::forward.at;
constexpr std::size_t halved_while_running_at = fields::halved_while_running.at;
constexpr std::size_t side_at = fields::side.at;
constexpr std::size_t look_at = fields::look.at;  // -1.0, 0 or 1.0
constexpr std::size_t run_at = fields::run.at;
constexpr std::size_t fire_at = fields::fire.at;
constexpr std::size_t cleared_only_at = fields::cleared_only.at;
constexpr std::size_t button_272_at = fields::button_272.at;
constexpr std::size_t button_276_at = fields::button_276.at;
constexpr std::size_t button_280_at = fields::button_280.at;
constexpr std::size_t button_288_at = fields::button_288.at;

// Values that describe this poll alone. The turn accumulator and the halved value are left out
// because they work on what the block already holds, and clearing them would lose it.
constexpr std::array<std::size_t, 8> per_call_values{look_at,         run_at,        fire_at,
                                                     cleared_only_at, button_272_at, button_276_at,
                                                     button_280_at,   button_288_at};

using base::driver::striker::hat_any;
using base::driver::striker::hat_east;
using base::driver::striker::hat_north;
using base::driver::striker::hat_west;

using base::cut16;

}  // namespace

// Every kind other than gyrox gets the Striker's name.
const char* dark_device_name(device::DeviceKind kind) {
    return kind == device::DeviceKind::gyrox ? "Corvana Gyrox 2" : "Corvana Vorlan Striker";
}

// Only the 32-bit address goes into the block, not the text, so the name must already lie in
// memory at that address.
void set_dark_device_name_address(std::span<std::uint8_t> block, std::uint32_t linear_address) {
    device::block::store32(block, name_address_at, linear_address);
}

void DarkHandler::prefill(std::span<std::uint8_t> block) {
    device::block::store16(block, fields::marker.at, 2);
    device::block::store32(block, fields::one_at_36.at, fixed_one);
    device::block::store32(block, fields::one_at_216.at, fixed_one);
}

// Clears the per-call values, sets them again from the device, then adjusts the two values that
// build on the block's own contents. The handler itself keeps nothing between calls.
void DarkHandler::poll(std::span<std::uint8_t> block) {
    if (block.size() < dark_block_size)
        return;
    const device::DeviceReading reading = reader_.read();
    // Must come before the button tests: they only write values for held buttons, so a released
    // one goes back to 0 here.
    for (const std::size_t at : per_call_values) device::block::store32(block, at, 0);

    const auto held = [&reading](std::int32_t bit) { return (reading.buttons & bit) != 0; };
    const auto set_one = [block](std::size_t at) { device::block::store32(block, at, fixed_one); };
    std::int16_t turn = 0;
    if (is_gyrox(settings_)) {
        if (held(0x01))
            set_one(fire_at);
        if (held(0x02))
            set_one(button_288_at);
        if (held(0x04))
            set_one(button_272_at);
        if (held(0x08))
            set_one(look_at);
        if (held(0x10))
            set_one(button_280_at);
        // Tested after 0x08 and written to the same value, so with both buttons held the look is
        // -1.0.
        if (held(0x20))
            device::block::store32(block, look_at, -fixed_one);
        if (held(0x40))
            set_one(button_276_at);
        if (held(0x80))
            set_one(run_at);
        // No dead zone or shaping on this device: y = -1000 gives 4000 forward.
        device::block::store32(block, forward_at, cut16(cut16(-reading.y) * 4));
        device::block::store32(block, side_at, cut16(reading.x * 4));
        // Division truncates towards zero, so a yaw between -31 and 31 does not turn; 3200 gives
        // 100.
        turn = static_cast<std::int16_t>(reading.yaw / 32);
    } else {
        // A throttle above 0 and the thumb button both switch running on, and either is enough.
        if (reading.z > 0)
            set_one(run_at);
        if (held(base::driver::striker::trigger))
            set_one(fire_at);
        if (held(base::driver::striker::thumb))
            set_one(run_at);
        if (held(base::driver::striker::middle))
            set_one(button_280_at);
        if (held(base::driver::striker::top))
            set_one(button_288_at);
        // One direction counts per poll, tested in the order west, north, east; any other hat bit
        // ends in the last branch as look 1.0. West with north therefore acts as west alone.
        if (held(hat_any)) {
            if (held(hat_west))
                set_one(button_272_at);
            else if (held(hat_north))
                device::block::store32(block, look_at, -fixed_one);
            else if (held(hat_east))
                set_one(button_276_at);
            else
                set_one(look_at);
        }
        // Read back from the block because two inputs can have set it. It has to follow both run
        // tests, since its value, 0 or 1.0, goes into the shaping of both axes.
        const std::int32_t run = device::block::load32(block, run_at);
        device::block::store32(block, forward_at,
                               device::shape_axis_fixed(reading.pitch, settings_.pitch_dead_zone,
                                                        settings_.pitch_full_zone, run));
        device::block::store32(block, side_at,
                               device::shape_axis_fixed(reading.roll, settings_.roll_dead_zone,
                                                        settings_.roll_full_zone, run));
        turn = device::turn_from_table(turn_table(settings_), reading.yaw);
    }

    // Subtracted from what is there, for both devices, so turns of several polls add up: 100 with
    // a turn of 30 becomes 70. The handler never resets the sum.
    device::block::store16(block, turn_accumulator_at,
                           device::block::load16(block, turn_accumulator_at) - turn);
    // Comes last because either branch may have set run. The block's present value is halved, so
    // 0x10000 becomes 0x8000, and a further running poll halves it again unless the game has
    // written a new one.
    if (device::block::load32(block, run_at) != 0) {
        device::block::store32(block, halved_while_running_at,
                               device::block::load32(block, halved_while_running_at) / 2);
    }
}

}  // namespace launcher
