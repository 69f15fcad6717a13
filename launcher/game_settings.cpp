#include "launcher/game_settings.h"

#include <array>
#include <cstddef>
#include <cstdint>

#include "base/text.h"
#include "launcher/game_table.h"
#include "platform/dos/dos_files.h"

namespace launcher {

namespace {

using YawTable = std::array<std::int16_t, 20>;

constexpr YawTable doom_yaw = {0,    300,  739,  1251, 1819, 2431,  3081,  3765,  4479,  5220,
                               5986, 6775, 7587, 8419, 9270, 10140, 11028, 11932, 12852, 13788};
constexpr YawTable dark_yaw = {0,    75,   185,  313,  455,  608,  770,  941,  1120, 1305,
                               1497, 1694, 1897, 2105, 2318, 2535, 2757, 2983, 3213, 3447};
constexpr YawTable build_yaw = {0,     534,   1316,  2229,  3240,  4330,  5488,
                                6706,  7977,  9297,  10662, 12069, 13514, 14996,
                                16512, 18062, 19643, 21253, 22893, 24560};

void set_zones_and_speeds(LaunchSettings& s, std::int16_t medium, std::int16_t fast) {
    s.pitch_dead_zone = 10, s.pitch_full_zone = 65, s.pitch_fast_threshold = 22;
    s.roll_dead_zone = 10, s.roll_full_zone = 65, s.roll_fast_threshold = 22;
    s.forward_no_speed = 0, s.forward_medium_speed = medium, s.forward_fast_speed = fast;
    s.yaw_scale = 1;
}

// The key table, in its fixed order.
enum class Key {
    debug,
    game,
    pitch_dead_zone,
    pitch_full_zone,
    pitch_fast_threshold,
    roll_dead_zone,
    roll_full_zone,
    roll_fast_threshold,
    forward_no_speed,
    forward_medium_speed,
    forward_fast_speed,
    side_no_speed,
    side_medium_speed,
    side_fast_speed,
    pitch_scale,
    roll_scale,
    yaw_scale,
    yaw00,
    hat_north = yaw00 + 20,
    hat_east,
    hat_south,
    hat_west,
    directory,
    spinner_speed,
    count
};

constexpr std::array<const char*, static_cast<std::size_t>(Key::count)> key_names = {
    "Debug", "Game",  "PDZ",   "PFZ",   "PF",    "RDZ",       "RFZ",   "RF",    "FNS",
    "FMS",   "FFS",   "SNS",   "SMS",   "SFS",   "SP",        "SR",    "SY",    "Yaw00",
    "Yaw01", "Yaw02", "Yaw03", "Yaw04", "Yaw05", "Yaw06",     "Yaw07", "Yaw08", "Yaw09",
    "Yaw10", "Yaw11", "Yaw12", "Yaw13", "Yaw14", "Yaw15",     "Yaw16", "Yaw17", "Yaw18",
    "Yaw19", "HatN",  "HatE",  "HatS",  "HatW",  "directory", "SS",
};

std::optional<Key> find_key(std::string_view token) {
    for (std::size_t i = 0; i < key_names.size(); ++i) {
        if (base::equals_ignoring_case(token, key_names[i])) {
            return static_cast<Key>(i);
        }
    }
    return std::nullopt;
}

std::int16_t* number_field(LaunchSettings& s, Key key) {
    switch (key) {
        case Key::debug:
            return &s.debug;
        case Key::pitch_dead_zone:
            return &s.pitch_dead_zone;
        case Key::pitch_full_zone:
            return &s.pitch_full_zone;
        case Key::pitch_fast_threshold:
            return &s.pitch_fast_threshold;
        case Key::roll_dead_zone:
            return &s.roll_dead_zone;
        case Key::roll_full_zone:
            return &s.roll_full_zone;
        case Key::roll_fast_threshold:
            return &s.roll_fast_threshold;
        case Key::forward_no_speed:
            return &s.forward_no_speed;
        case Key::forward_medium_speed:
            return &s.forward_medium_speed;
        case Key::forward_fast_speed:
            return &s.forward_fast_speed;
        case Key::side_no_speed:
            return &s.side_no_speed;
        case Key::side_medium_speed:
            return &s.side_medium_speed;
        case Key::side_fast_speed:
            return &s.side_fast_speed;
        case Key::pitch_scale:
            return &s.pitch_scale;
        case Key::roll_scale:
            return &s.roll_scale;
        case Key::yaw_scale:
            return &s.yaw_scale;
        case Key::hat_north:
            return &s.hat_north;
        case Key::hat_east:
            return &s.hat_east;
        case Key::hat_south:
            return &s.hat_south;
        case Key::hat_west:
            return &s.hat_west;
        case Key::spinner_speed:
            return &s.spinner_speed;
        default:
            break;
    }
    const int index = static_cast<int>(key) - static_cast<int>(Key::yaw00);
    if (index >= 0 && index < 20) {
        return &s.yaw[static_cast<std::size_t>(index)];
    }
    return nullptr;
}

bool is_separator(char c) {
    return c == ' ' || c == '=';
}

// The next token from `pos`, skipping leading separators.
std::string_view next_token(std::string_view text, std::size_t& pos) {
    while (pos < text.size() && is_separator(text[pos])) {
        ++pos;
    }
    const std::size_t start = pos;
    while (pos < text.size() && !is_separator(text[pos])) {
        ++pos;
    }
    return text.substr(start, pos - start);
}

constexpr std::size_t settings_piece_chars = 79;

// The file's lines in pieces of at most 79 characters, as fgets with an
// 80-byte buffer gives them, except that a carriage return without a line
// feed after it ends a line too (a file written with CR line ends keeps its
// settings apart). A NUL ends the piece's text, as it ends the string fgets
// fills.
void apply_setting_pieces(LaunchSettings& settings, std::string_view contents) {
    std::size_t pos = 0;
    while (pos < contents.size()) {
        const std::string_view piece = base::next_line_piece(
            contents, pos, settings_piece_chars, base::LineEnds::line_feed_or_carriage_return);
        apply_setting_line(settings, piece.substr(0, piece.find('\0')));
    }
}

}  // namespace

void fill_launch_defaults(LaunchSettings& s) {
    const GameType type = s.game_type;
    const device::DeviceKind kind = s.device_kind;
    s = LaunchSettings{};
    s.game_type = type;
    s.device_kind = kind;
    switch (type) {
        case GameType::doom:
        case GameType::doom2:
            set_zones_and_speeds(s, 25, 50);
            s.side_medium_speed = 24, s.side_fast_speed = 40;
            s.hat_north = 5, s.hat_east = 6, s.hat_south = 4, s.hat_west = 3;
            s.yaw = doom_yaw;
            break;
        case GameType::heretic:
        case GameType::hexen:
        case GameType::quake:
            set_zones_and_speeds(s, 25, 50);
            s.side_medium_speed = 24, s.side_fast_speed = 40;
            s.yaw = doom_yaw;
            break;
        case GameType::dark:
            set_zones_and_speeds(s, 25, 50);
            s.side_medium_speed = 24, s.side_fast_speed = 40;
            s.yaw = dark_yaw;
            break;
        case GameType::duke3d:
        case GameType::blood:
        case GameType::rampage:
        case GameType::sw:
            set_zones_and_speeds(s, 40, 90);
            s.side_medium_speed = 40, s.side_fast_speed = 90;
            s.spinner_speed = 1;
            s.yaw = build_yaw;
            break;
        default:  // d2 and none: everything 0
            break;
    }
}

std::optional<std::pair<std::string_view, std::string_view>> split_setting_line(
    std::string_view piece) {
    std::size_t pos = 0;
    const std::string_view key = next_token(piece, pos);
    const std::string_view value = next_token(piece, pos);
    if (key.empty() || value.empty()) {
        return std::nullopt;
    }
    return std::make_pair(key, value);
}

bool apply_setting_line(LaunchSettings& s, std::string_view piece) {
    const auto tokens = split_setting_line(piece);
    if (!tokens) {
        return false;
    }
    const auto key = find_key(tokens->first);
    if (!key) {
        return false;
    }
    const std::string_view value = tokens->second;
    if (*key == Key::directory) {
        // A text value loses its line end; CR LF counts as one.
        base::copy_bounded(base::without_line_end(value), s.directory.data(), s.directory.size());
        return true;
    }
    const std::int16_t number = base::parse_decimal16(value);
    switch (*key) {
        case Key::game:
            // A type the table does not know would select no handler.
            if (!is_game(number)) {
                return false;
            }
            s.game_type = static_cast<GameType>(number);
            return true;
        case Key::hat_north:
        case Key::hat_east:
        case Key::hat_south:
        case Key::hat_west:
            if (number < 1 || number > 7) {
                return false;
            }
            break;
        default:
            break;
    }
    std::int16_t* field = number_field(s, *key);
    *field = (*key == Key::spinner_speed && (number < 1 || number > 8)) ? std::int16_t{8} : number;
    return true;
}

std::string settings_file_name(GameType type) {
    return std::string(game_name(type)) + ".ini";
}

SettingsResult read_game_settings(LaunchSettings& settings) {
    const std::string file_name = settings_file_name(settings.game_type);
    const std::optional<std::string> cmouse = platform::dos::get_env("CMOUSE");
    if (!cmouse || cmouse->empty()) {
        return SettingsResult::no_cmouse;
    }
    std::optional<platform::dos::File> file =
        platform::dos::File::open(*cmouse + "\\" + file_name, platform::dos::File::Mode::read);
    if (!file) {
        return SettingsResult::cannot_open;
    }
    // A file that cannot be read to its end is applied not at all, rather
    // than in part.
    if (const std::optional<std::string> contents = file->read_all()) {
        apply_setting_pieces(settings, *contents);
    }
    return SettingsResult::read;
}

void apply_settings_text(LaunchSettings& settings, std::string_view contents) {
    apply_setting_pieces(settings, contents);
}

}  // namespace launcher
