// Quake handler: single-precision floats in a 60-byte QuakeControlBlock.
// Movement and turning are added to what the block holds until the game
// consumes them.
#include <string_view>

#include "base/control_blocks.h"
#include "base/driver_protocol.h"
#include "base/words.h"
#include "device/block_bytes.h"
#include "launcher/handler_families.h"

namespace launcher {
namespace {

namespace fields = base::control_block::quake;
constexpr std::size_t name_at = fields::name.at;
constexpr std::size_t name_field_bytes = fields::name.width_bytes;
constexpr std::size_t turn_at = fields::turn.at;
constexpr std::size_t cleared_by_gyrox_at = fields::roll.at;
constexpr std::size_t forward_at = fields::forward.at;
constexpr std::size_t side_at = fields::side.at;
constexpr std::size_t button_bits_at = fields::button_bits.at;

constexpr double movement_factor = 6.4;
constexpr double turn_divisor = 182.0444;
// A throttle value whose scaling factor is 8, so the table value stays as is.
constexpr std::int16_t unscaled_throttle = 8064;

struct ButtonRoute {
    std::uint16_t device_bit;
    std::uint32_t button_bit;
};
namespace striker = base::driver::striker;
// Buttons take the low four bits and the hat the high four, so trigger with hat north gives 0x11.
constexpr std::array<ButtonRoute, 8> striker_routes{{
    {striker::trigger, 0x01},
    {striker::top, 0x02},
    {striker::thumb, 0x04},
    {striker::middle, 0x08},
    {striker::hat_north, 0x10},
    {striker::hat_east, 0x20},
    {striker::hat_south, 0x40},
    {striker::hat_west, 0x80},
}};

using base::cut16;

// The block's float plus `amount`, the sum rounded to a float when stored.
void add_float(std::span<std::uint8_t> block, std::size_t at, float amount) {
    const double sum = static_cast<double>(device::block::load_float(block, at)) + amount;
    device::block::store_float(block, at, static_cast<float>(sum));
}

}  // namespace

void QuakeHandler::prefill(std::span<std::uint8_t> block, device::DeviceKind kind) {
    const std::string_view name = kind == device::DeviceKind::gyrox ? "Gyrox 2" : "Vorlan Striker";
    // Stops one byte short of the field, leaving room for an end mark. No zero is written, so the
    // bytes after the name keep what the block held before.
    for (std::size_t i = 0; i < name.size() && i + 1 < name_field_bytes; ++i)
        block[name_at + i] = static_cast<std::uint8_t>(name[i]);
    device::block::store32(block, fields::three.at, 3);
    device::block::store32(block, fields::eight.at, 8);
}

// Empties the shapers only; sums already in the block are left for the game.
void QuakeHandler::reset() {
    forward_ = {};
    side_ = {};
}

// The Gyrox 2 replaces forward and side and adds only its turn, while the Striker adds all three.
// Button bits are replaced for both.
void QuakeHandler::poll(std::span<std::uint8_t> block) {
    if (block.size() < quake_block_size)
        return;
    // The bits hold 0 while the device is being read, until the new word is stored.
    device::block::store32(block, button_bits_at, 0);
    const device::DeviceReading r = reader_.read();

    if (is_gyrox(settings_)) {
        device::block::store32(block, button_bits_at, std::int32_t{r.buttons});
        // The division is done in integers before the conversion, so the float is always whole: y
        // = -100 gives 3.0, not 3.85.
        device::block::store_float(block, forward_at, static_cast<float>(cut16(-r.y) / 26));
        device::block::store_float(block, side_at, static_cast<float>(r.x / 26));
        // A yaw smaller than 500 either way adds nothing; 1250 adds 2.0.
        add_float(block, turn_at, static_cast<float>(r.yaw / 500));
        // Only this branch writes the field; a Striker poll leaves it alone.
        device::block::store_float(block, cleared_by_gyrox_at, 0.0f);
        return;
    }

    std::uint32_t buttons = 0;
    for (const ButtonRoute& route : striker_routes)
        if ((r.buttons & route.device_bit) != 0)
            buttons |= route.button_bit;
    device::block::store32(block, button_bits_at, buttons);

    load_shaper_settings(settings_, forward_, side_);
    // The throttle picks the fast speeds for movement but has no part in the turn, which gets a
    // fixed throttle value below.
    const bool fast = r.z > 0;
    const std::int16_t forward = device::shape_axis(forward_, r.pitch, fast);
    const std::int16_t side = device::shape_axis(side_, r.roll, fast);
    const std::int16_t turn =
        device::scale_turn_by_throttle(turn_table(settings_), r.yaw, unscaled_throttle);
    // Each product or quotient is rounded to a float before it is added.
    add_float(block, forward_at, static_cast<float>(static_cast<float>(forward) * movement_factor));
    // A shaped value of 10 adds 64.0 on every poll, so holding the stick keeps raising the sum
    // until the game takes it.
    add_float(block, side_at, static_cast<float>(static_cast<float>(side) * movement_factor));
    // Added with the table's own sign, unlike the Build handler, which negates it. A table value
    // of 1820 adds about 9.998.
    add_float(block, turn_at, static_cast<float>(static_cast<float>(turn) / turn_divisor));
}

}  // namespace launcher
