// Build-engine handler (duke3d, blood, rampage, sw): a 116-byte
// BuildControlBlock, filled only when the game's command word is 1. The work
// runs on the handler stack.
#include "base/control_blocks.h"
#include "base/driver_protocol.h"
#include "base/words.h"
#include "device/block_bytes.h"
#include "launcher/handler_families.h"
#include "launcher/handler_stack.h"

namespace launcher {
namespace {

namespace fields = base::control_block::build;
constexpr std::size_t side_at = fields::side.at;
constexpr std::size_t forward_at = fields::forward.at;
constexpr std::size_t turn_at = fields::turn.at;
constexpr std::size_t button_bits_at = fields::button_bits.at;
constexpr std::size_t button_map_at = fields::button_map.at;
constexpr std::size_t analog_map_at = fields::analog_map.at;
constexpr std::size_t command_at = fields::command.at;
// Marks a map entry with no function behind it; prefill() writes it everywhere first.
constexpr std::uint8_t no_function = 0x7F;
constexpr std::uint16_t command_read = 1;

// Entry i lands at byte 2 * i of the button map, so the odd bytes between keep no_function.
constexpr std::array<std::uint8_t, 8> first_button_functions{5, 6, 17, 18, 31, 10, 9, 29};
constexpr std::array<std::uint8_t, 6> analog_axis_functions{1, 5, 0, 0x7F, 0x7F, 0x7F};

// Vorlan Striker device bit -> button bit, each tested on its own.
struct ButtonRoute {
    std::uint16_t device_bit;
    std::uint32_t button_bit;
};
namespace striker = base::driver::striker;
constexpr std::array<ButtonRoute, 8> striker_routes{{
    {striker::hat_west, 0x20},
    {striker::hat_north, 0x08},
    {striker::hat_east, 0x40},
    {striker::hat_south, 0x04},
    {striker::trigger, 0x01},
    {striker::top, 0x02},
    {striker::middle, 0x80},
    {striker::thumb, 0x10},
}};

// The working record the body keeps on the handler stack.
struct BuildFrame {
    // Starts at zero on every run, which the |= on buttons relies on.
    device::DeviceReading reading{};
    std::int32_t side = 0;
    std::int32_t forward = 0;
    std::int32_t turn = 0;
    std::uint32_t buttons = 0;
};

using base::cut16;

}  // namespace

void BuildHandler::prefill(std::span<std::uint8_t> block) {
    device::block::store16(block, fields::marker.at, 0xDEAD);
    // The fill has to come before the two loops, which overwrite single entries; the other way
    // round it would wipe them.
    device::block::fill(block, button_map_at, fields::button_map.last(), no_function);
    for (std::size_t i = 0; i < first_button_functions.size(); ++i)
        block[button_map_at + 2 * i] = first_button_functions[i];
    for (std::size_t i = 0; i < analog_axis_functions.size(); ++i)
        block[analog_map_at + i] = analog_axis_functions[i];
    device::block::fill(block, fields::digital_map.at, fields::digital_map.last(), no_function);
}

void BuildHandler::reset() {
    forward_ = {};
    side_ = {};
}

void BuildHandler::poll(std::span<std::uint8_t> block) {
    if (block.size() < build_block_size)
        return;
    // When no handler stack is allocated or it is busy, the work is skipped and the block stays
    // exactly as it was.
    run_on_handler_stack<BuildFrame>([&](BuildFrame& frame) {
        // Any command word but 1 ends the poll before the device is read, and the block keeps its
        // old values.
        if (device::block::load_u16(block, command_at) != command_read)
            return;
        device::block::store32(block, button_bits_at, 0);
        frame.reading = reader_.read();
        const device::DeviceReading& r = frame.reading;
        if (is_gyrox(settings_)) {
            // Integer division drops the fraction towards zero, so x from -63 to 63 gives no side
            // movement and 200 gives 3.
            frame.side = r.x / 64;
            frame.forward = r.y;
            // The sign is turned before the division: yaw 400 gives a turn of -100.
            frame.turn = cut16(cut16(-r.yaw) / 4);
            // The Gyrox button word goes out bit for bit, without a route table like the
            // Striker's.
            frame.buttons = static_cast<std::uint32_t>(std::int32_t{r.buttons});
        } else {
            // Reloaded on every Striker poll, so a changed setting counts from the next poll, and
            // shapers emptied by reset() are filled before use.
            load_shaper_settings(settings_, forward_, side_);
            const bool fast = r.z > 0;
            // Only the forward value is negated and multiplied by 64: a shaped 50 becomes -3200,
            // while a shaped side value of 50 stays 50.
            frame.forward = -std::int32_t{device::shape_axis(forward_, r.pitch, fast)} * 64;
            frame.side = device::shape_axis(side_, r.roll, fast);
            frame.turn = cut16(-device::scale_turn_by_speed(turn_table(settings_), r.yaw,
                                                            settings_.spinner_speed));
            // Routes add up, so trigger and hat west together give 0x01 | 0x20 = 0x21.
            for (const ButtonRoute& route : striker_routes)
                if ((r.buttons & route.device_bit) != 0)
                    frame.buttons |= route.button_bit;
        }
        // These stores replace the last poll's values rather than adding to them.
        device::block::store32(block, side_at, frame.side);
        device::block::store32(block, forward_at, frame.forward);
        device::block::store32(block, turn_at, frame.turn);
        device::block::store32(block, button_bits_at, frame.buttons);
    });
}

}  // namespace launcher
