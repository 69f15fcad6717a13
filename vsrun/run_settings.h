// vsrun's settings record and its reader for VORLAN.CFG.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/games.h"

namespace vsrun {

// The keys of VORLAN.CFG, in the order of the settings record.
enum class RunKey : std::size_t {
    debug,
    game,
    pitch_dead_zone,
    pitch_full_zone,
    pitch_fast,
    roll_dead_zone,
    roll_full_zone,
    roll_fast,
    forward_no_speed,
    forward_medium_speed,
    forward_fast_speed,
    side_no_speed,
    side_medium_speed,
    side_fast_speed,
    scale_pitch,
    scale_roll,
    scale_yaw,
    yaw00,
    hat_north = yaw00 + 20,
    hat_east,
    hat_south,
    hat_west,
    count
};
inline constexpr std::size_t run_key_count = static_cast<std::size_t>(RunKey::count);
inline constexpr std::size_t yaw_entries = 20;

// Values of the Game setting: the game table's types (base/games.h) up to
// heretic.
inline constexpr std::int16_t game_none = static_cast<std::int16_t>(base::games::GameType::none);
inline constexpr std::int16_t game_doom = static_cast<std::int16_t>(base::games::GameType::doom);
inline constexpr std::int16_t game_doom2 = static_cast<std::int16_t>(base::games::GameType::doom2);
inline constexpr std::int16_t game_heretic =
    static_cast<std::int16_t>(base::games::GameType::heretic);

// One signed 16-bit value per key.
struct RunSettings {
    std::array<std::int16_t, run_key_count> values{};

    std::int16_t& operator[](RunKey key) { return values[static_cast<std::size_t>(key)]; }
    std::int16_t operator[](RunKey key) const { return values[static_cast<std::size_t>(key)]; }
    std::int16_t yaw(std::size_t index) const {
        return values[static_cast<std::size_t>(RunKey::yaw00) + index];
    }
};

// The key's name as written in the file ("Pitchdeadzone", "Yaw05").
const char* run_key_name(RunKey key);

RunSettings default_run_settings();

// Reads one line (or line piece) of the file into the settings; lines that
// are not a known key and a value have no effect.
void apply_run_settings_line(RunSettings& settings, std::string_view line);

// Defaults, then VORLAN.CFG from the current directory. 0 when the file was
// read, -1 when it cannot be opened.
int load_run_settings(RunSettings& settings);

// Defaults, then the contents of a VORLAN.CFG, read as load_run_settings
// reads the file.
RunSettings run_settings_from_text(std::string_view contents);

}  // namespace vsrun
