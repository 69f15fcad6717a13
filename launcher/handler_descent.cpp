// "d2" handler: six 32-bit movement values and six button slots in a
// 152-byte DescentControlBlock. Fixed dead zones and speed bands; no settings
// but the device kind. The work runs on the handler stack.
#include "base/control_blocks.h"
#include "base/driver_protocol.h"
#include "device/block_bytes.h"
#include "launcher/handler_families.h"
#include "launcher/handler_stack.h"

namespace launcher {
namespace {

namespace fields = base::control_block::descent;
constexpr std::size_t pitch_at = fields::pitch.at;
constexpr std::size_t vertical_at = fields::vertical.at;
constexpr std::size_t heading_at = fields::heading.at;
constexpr std::size_t sideways_at = fields::sideways.at;
constexpr std::size_t bank_at = fields::bank.at;
constexpr std::size_t forward_at = fields::forward.at;

namespace striker = base::driver::striker;
// A zero mask matches no button, so on the Striker the last two slots report 0 throughout.
constexpr std::array<std::uint16_t, 6> striker_masks{
    striker::trigger, striker::top, striker::thumb, striker::middle, 0, 0};

constexpr std::uint16_t hat_west_or_east = striker::hat_west | striker::hat_east;
using striker::hat_east;
constexpr std::uint16_t hat_north_or_south = striker::hat_north | striker::hat_south;
using striker::hat_north;
constexpr std::int32_t hat_full = 65535;

// All six movements start at 0 on each run; a centred hat leaves sideways and vertical that way.
struct DescentFrame {
    device::DeviceReading reading{};
    std::int32_t pitch = 0, vertical = 0, heading = 0, sideways = 0, bank = 0, forward = 0;
};

// -32768 would not survive negation.
std::int32_t axis(std::int16_t word) {
    return word == -32768 ? -32767 : word;
}

std::int32_t magnitude(std::int32_t value) {
    return value < 0 ? -value : value;
}

// A value exactly at the dead zone passes, and what passes is not shifted down: with a zone of
// 512, 511 gives 0 and 512 stays 512.
std::int32_t zero_below(std::int32_t value, std::int32_t dead_zone) {
    return magnitude(value) < dead_zone ? 0 : value;
}

// Multiplies by the factor of the first band whose threshold the magnitude exceeds.
struct Band {
    std::int32_t above, factor;
};
template <std::size_t n>
std::int32_t speed_band(std::int32_t value, const std::array<Band, n>& bands) {
    // The first match returns, so bands must be listed from the highest threshold down. With
    // forward_bands 5000 becomes 160000, 3000 becomes 48000, and 2048, which does not exceed the
    // last threshold, is returned unchanged.
    for (const Band& band : bands)
        if (magnitude(value) > band.above)
            return value * band.factor;
    return value;
}

constexpr std::array<Band, 2> forward_bands{{{4096, 32}, {2048, 16}}};
constexpr std::array<Band, 3> pitch_bands{{{6144, 32}, {4096, 16}, {2048, 8}}};
constexpr std::array<Band, 3> heading_bands{{{4096, 32}, {2048, 16}, {1024, 8}}};

void striker_axes(DescentFrame& f) {
    const device::DeviceReading& r = f.reading;
    // With both directions set, east wins here and north wins below.
    if ((r.buttons & hat_west_or_east) != 0)
        f.sideways = (r.buttons & hat_east) != 0 ? hat_full : -hat_full;
    if ((r.buttons & hat_north_or_south) != 0)
        f.vertical = (r.buttons & hat_north) != 0 ? hat_full : -hat_full;
    f.forward = speed_band(zero_below(axis(r.z), 2048), forward_bands);
    // The dead zone is applied first and the sign turned afterwards; speed_band() keeps that sign
    // because it compares magnitudes only.
    f.pitch = speed_band(-zero_below(axis(r.pitch), 512), pitch_bands);
    f.heading = speed_band(-zero_below(axis(r.roll), 512), heading_bands);
    // The largest result, 32767 * 32768 = 1073709056, still fits in 32 signed bits.
    f.bank = axis(r.yaw) * 32768;
    // A full hat deflection ends as 65535 * 8192 = 536862720, again within 32 bits; a centred hat
    // stays 0.
    f.sideways *= 8192;
    f.vertical *= 8192;
}

// Every axis is scaled by 8 alone, without dead zone or bands, so the range is -262136 to 262136.
// The y, pitch and yaw axes change sign.
void gyrox_axes(DescentFrame& f) {
    const device::DeviceReading& r = f.reading;
    f.sideways = axis(r.x) * 8;
    f.vertical = axis(r.z) * 8;
    f.forward = -axis(r.y) * 8;
    f.pitch = -axis(r.pitch) * 8;
    f.heading = -axis(r.yaw) * 8;
    f.bank = axis(r.roll) * 8;
}

}  // namespace

// With no previous buttons, one that is already held at the next poll is reported as changed.
void DescentHandler::reset() {
    previous_buttons_ = 0;
    first_call_ = true;
    masks_ = default_masks;
}

void DescentHandler::poll(std::span<std::uint8_t> block) {
    if (block.size() < descent_block_size)
        return;
    run_on_handler_stack<DescentFrame>([&](DescentFrame& frame) {
        frame.reading = reader_.read();
        if (is_gyrox(settings_)) {
            gyrox_axes(frame);
        } else {
            striker_axes(frame);
            // The masks are settled by the device kind seen at the first poll after reset() and
            // then stay until the next reset().
            if (first_call_)
                masks_ = striker_masks;
        }
        first_call_ = false;

        device::block::store32(block, pitch_at, frame.pitch);
        device::block::store32(block, vertical_at, frame.vertical);
        device::block::store32(block, heading_at, frame.heading);
        device::block::store32(block, sideways_at, frame.sideways);
        device::block::store32(block, bank_at, frame.bank);
        device::block::store32(block, forward_at, frame.forward);

        const auto buttons = static_cast<std::uint16_t>(frame.reading.buttons);
        // Exclusive or marks presses and releases alike; the held byte, where a slot has one,
        // tells them apart. From 0x01 to 0x03 only bit 0x02 has changed.
        const auto changed = static_cast<std::uint16_t>(buttons ^ previous_buttons_);
        // Slots 2 and 3 have no held byte.
        for (std::size_t slot = 0; slot < fields::slots.size(); ++slot) {
            const std::uint16_t mask = masks_[slot];
            // Written on every poll, so a change shows for one poll and is 0 at the next if the
            // button stays put.
            block[fields::slots[slot].changed.at] = (changed & mask) != 0 ? 1 : 0;
            if (fields::slots[slot].held.width_bytes != 0)
                block[fields::slots[slot].held.at] = (buttons & mask) != 0 ? 1 : 0;
        }
        // Runs only when the work did, so a poll skipped for want of the stack does not lose a
        // change.
        previous_buttons_ = buttons;
    });
}

}  // namespace launcher
