/*
 * Turns one device reading per poll into button and movement fields of the control blocks. Buttons
 * go to the configured game's block alone, movement to both. Edge states, shaper memories and the
 * look value persist between polls, so the resets belong before the first one. In debug mode the
 * finished Doom turn is read back into a ring, which format_debug_table prints later.
 */
#include "vsrun/run_handler.h"

#include <cinttypes>
#include <cstdio>

#include "device/block_bytes.h"
#include "device/striker_doom_engine.h"

namespace vsrun {
namespace {

using device::EdgeState;

// Spinner readings from here on lie beyond the turn table's last entry.
constexpr std::int32_t recorded_yaw = 20;
constexpr std::size_t entries_per_line = 3;

// Pitch drives forward movement and roll drives sideways movement. Only limits and speeds are
// assigned, so whatever else a shaper remembers survives from poll to poll.
void load_shapers(const RunSettings& s, device::AxisShaper& forward, device::AxisShaper& side) {
    forward.dead_zone = s[RunKey::pitch_dead_zone];
    forward.full_zone = s[RunKey::pitch_full_zone];
    forward.fast_threshold = s[RunKey::pitch_fast];
    forward.no_speed = s[RunKey::forward_no_speed];
    forward.medium_speed = s[RunKey::forward_medium_speed];
    forward.fast_speed = s[RunKey::forward_fast_speed];
    side.dead_zone = s[RunKey::roll_dead_zone];
    side.full_zone = s[RunKey::roll_full_zone];
    side.fast_threshold = s[RunKey::roll_fast];
    side.no_speed = s[RunKey::side_no_speed];
    side.medium_speed = s[RunKey::side_medium_speed];
    side.fast_speed = s[RunKey::side_fast_speed];
}

device::TurnTable turn_table(const RunSettings& s) {
    device::TurnTable table;
    for (std::size_t i = 0; i < yaw_entries; ++i) table.yaw[i] = s.yaw(i);
    table.scale_yaw = s[RunKey::scale_yaw];
    return table;
}

}  // namespace

// This clears the shapers' limits too, but poll loads them again before use. Old ring records stay
// until overwritten.
void RunControlHandler::reset_shaping() {
    forward_ = {};
    side_ = {};
    ring_.index = 0;
}

void RunControlHandler::reset_buttons() {
    turn_around_ = button_10_ = west_ = east_ = EdgeState::idle;
    look_ = 0;
}

void RunControlHandler::poll(const RunBlocks& blocks) {
    const device::DeviceReading reading = reader_.read();
    const std::int16_t game = settings_[RunKey::game];
    const bool doom = game == game_doom || game == game_doom2;
    if (doom) {
        const device::HatWeapons hats{settings_[RunKey::hat_north], settings_[RunKey::hat_east],
                                      settings_[RunKey::hat_south], settings_[RunKey::hat_west]};
        device::striker_doom_buttons(blocks.doom, reading.buttons, hats, turn_around_);
    } else if (game == game_heretic) {
        device::striker_heretic_buttons(blocks.heretic, reading.buttons,
                                        {button_10_, west_, east_, look_});
    }

    // Must precede striker_moves, which would otherwise work with the zeroed limits left by
    // reset_shaping.
    load_shapers(settings_, forward_, side_);
    const device::Moves moves =
        device::striker_moves(forward_, side_, turn_table(settings_), reading);
    device::store_moves(blocks.doom, device::doom_move_fields, moves);
    device::store_moves(blocks.heretic, device::heretic_move_fields, moves);
    // Has to follow store_moves, which would overwrite the half turn with the spinner's turn.
    if (doom && turn_around_ == EdgeState::pressed)
        device::block::store16(blocks.doom, device::doom_move_fields.turn.at,
                               device::doom_half_turn);

    // Comes last so that the record holds the turn the game will see, half turn included. The Doom
    // block serves for Heretic as well, since it gets the same moves.
    if (settings_[RunKey::debug] != 0)
        record_turn(reading.yaw, blocks.doom);
}

void RunControlHandler::record_turn(std::int16_t yaw, std::span<const std::uint8_t> doom_block) {
    // The index names the next slot and reaches 72 after the last one is filled; it must wrap
    // before it is used.
    if (ring_.index >= debug_ring_entries)
        ring_.index = 0;
    // Widened before negation, so -32768 gives 32768 instead of overflowing. A reading of -25
    // counts as 25 and is recorded, one of 19 is not.
    const std::int32_t magnitude = yaw < 0 ? -std::int32_t{yaw} : std::int32_t{yaw};
    if (magnitude < recorded_yaw)
        return;
    TurnRecord& record = ring_.records[ring_.index];
    record.time_ms = clock_.elapsed_ms();
    record.yaw = yaw;
    record.turn = device::block::load16(doom_block, device::doom_move_fields.turn.at);
    ++ring_.index;
}

// Prints slots by position, not by age: once the ring has wrapped, the newest record sits just
// before `index`. Slots never filled print as zeros.
std::string format_debug_table(const DebugRing& ring) {
    std::string table = "Debug results:\n";
    // The longest entry takes 31 characters, with an 11-character time and 6-character yaw and
    // turn, so nothing is cut.
    char entry[64];
    for (std::size_t i = 0; i < debug_ring_entries; ++i) {
        const TurnRecord& r = ring.records[i];
        std::snprintf(entry, sizeof entry, "%2i@%6" PRId32 "= %6i&%6i, ", static_cast<int>(i),
                      r.time_ms, int{r.yaw}, int{r.turn});
        table += entry;
        // Breaks the line after slots 2, 5, 8 and so on; slot 71 ends the last line.
        if (i % entries_per_line == entries_per_line - 1)
            table += '\n';
    }
    return table;
}

}  // namespace vsrun
