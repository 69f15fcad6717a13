#include "launcher/game_settings.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <limits>

#include "base/text.h"
#include "launcher/game_table.h"
#include "platform/dos/dos_files.h"
#include "platform/link/read_file.h"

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

// How a key's number is stored.
enum class Rule : std::uint8_t {
    number,           // as read
    ignored_outside,  // a number outside the range leaves the line without effect
    outside_is_top,   // a number outside the range becomes the range's top
    game_type,        // a type of the game table, else the line has no effect
    text,             // the value token itself, into the directory
};

struct Range {
    std::int16_t lowest = std::numeric_limits<std::int16_t>::min();
    std::int16_t highest = std::numeric_limits<std::int16_t>::max();

    constexpr bool holds(std::int16_t number) const {
        return number >= lowest && number <= highest;
    }
};

// The word of the record a number goes to.
using Member = std::int16_t& (*)(LaunchSettings&);

template <std::int16_t LaunchSettings::*member>
std::int16_t& word(LaunchSettings& s) {
    return s.*member;
}

template <std::size_t index>
std::int16_t& yaw_entry(LaunchSettings& s) {
    return s.yaw[index];
}

struct KeySetting {
    std::string_view key;
    Member member = nullptr;  // none for the game type and the directory, which the rule names
    Range range{};
    Rule rule = Rule::number;
};

// The key table, in its fixed order; keys compare without case.
constexpr std::array<KeySetting, 43> key_table = {{
    {"Debug", word<&LaunchSettings::debug>},
    {"Game", nullptr, {1, game_type_count - 1}, Rule::game_type},
    {"PDZ", word<&LaunchSettings::pitch_dead_zone>},
    {"PFZ", word<&LaunchSettings::pitch_full_zone>},
    {"PF", word<&LaunchSettings::pitch_fast_threshold>},
    {"RDZ", word<&LaunchSettings::roll_dead_zone>},
    {"RFZ", word<&LaunchSettings::roll_full_zone>},
    {"RF", word<&LaunchSettings::roll_fast_threshold>},
    {"FNS", word<&LaunchSettings::forward_no_speed>},
    {"FMS", word<&LaunchSettings::forward_medium_speed>},
    {"FFS", word<&LaunchSettings::forward_fast_speed>},
    {"SNS", word<&LaunchSettings::side_no_speed>},
    {"SMS", word<&LaunchSettings::side_medium_speed>},
    {"SFS", word<&LaunchSettings::side_fast_speed>},
    {"SP", word<&LaunchSettings::pitch_scale>},
    {"SR", word<&LaunchSettings::roll_scale>},
    {"SY", word<&LaunchSettings::yaw_scale>},
    {"Yaw00", yaw_entry<0>},
    {"Yaw01", yaw_entry<1>},
    {"Yaw02", yaw_entry<2>},
    {"Yaw03", yaw_entry<3>},
    {"Yaw04", yaw_entry<4>},
    {"Yaw05", yaw_entry<5>},
    {"Yaw06", yaw_entry<6>},
    {"Yaw07", yaw_entry<7>},
    {"Yaw08", yaw_entry<8>},
    {"Yaw09", yaw_entry<9>},
    {"Yaw10", yaw_entry<10>},
    {"Yaw11", yaw_entry<11>},
    {"Yaw12", yaw_entry<12>},
    {"Yaw13", yaw_entry<13>},
    {"Yaw14", yaw_entry<14>},
    {"Yaw15", yaw_entry<15>},
    {"Yaw16", yaw_entry<16>},
    {"Yaw17", yaw_entry<17>},
    {"Yaw18", yaw_entry<18>},
    {"Yaw19", yaw_entry<19>},
    {"HatN", word<&LaunchSettings::hat_north>, {1, 7}, Rule::ignored_outside},
    {"HatE", word<&LaunchSettings::hat_east>, {1, 7}, Rule::ignored_outside},
    {"HatS", word<&LaunchSettings::hat_south>, {1, 7}, Rule::ignored_outside},
    {"HatW", word<&LaunchSettings::hat_west>, {1, 7}, Rule::ignored_outside},
    {"directory", nullptr, {}, Rule::text},
    {"SS", word<&LaunchSettings::spinner_speed>, {1, 8}, Rule::outside_is_top},
}};

const KeySetting* find_key(std::string_view token) {
    for (const KeySetting& setting : key_table)
        if (base::equals_ignoring_case(token, setting.key))
            return &setting;
    return nullptr;
}

// Stores the value token by the key's rule; true when it changed a setting.
bool store(LaunchSettings& s, const KeySetting& setting, std::string_view value) {
    if (setting.rule == Rule::text) {
        // A text value loses its line end; CR LF counts as one.
        base::copy_bounded(base::without_line_end(value), s.directory.data(), s.directory.size());
        return true;
    }
    std::int16_t number = base::parse_decimal16(value);
    const bool inside = setting.range.holds(number);
    switch (setting.rule) {
        case Rule::game_type:
            if (!inside)
                return false;
            s.game_type = static_cast<GameType>(number);
            return true;
        case Rule::ignored_outside:
            if (!inside)
                return false;
            break;
        case Rule::outside_is_top:
            if (!inside)
                number = setting.range.highest;
            break;
        default:
            break;
    }
    setting.member(s) = number;
    return true;
}

bool is_separator(char c) {
    return c == ' ' || c == '=';
}

// The next token from `pos`, skipping leading separators.
std::string_view next_token(std::string_view text, std::size_t& pos) {
    while (pos < text.size() && is_separator(text[pos])) ++pos;
    const std::size_t start = pos;
    while (pos < text.size() && !is_separator(text[pos])) ++pos;
    return text.substr(start, pos - start);
}

constexpr std::size_t settings_piece_chars = 79;

// The value of a numeric key that holds no digits, which reads as 0.
std::optional<NotANumber> number_without_digits(std::string_view piece) {
    const auto tokens = split_setting_line(piece);
    if (!tokens)
        return std::nullopt;
    const KeySetting* setting = find_key(tokens->first);
    if (setting == nullptr || setting->rule == Rule::text ||
        base::has_decimal_digits(tokens->second))
        return std::nullopt;
    return NotANumber{0, std::string(tokens->first),
                      std::string(base::without_line_end(tokens->second))};
}

// True when `piece` ends its line: a line feed, or a carriage return whose
// line feed is not the next piece (`following`, the byte after it).
bool ends_line(std::string_view piece, std::optional<char> following) {
    if (piece.empty())
        return false;
    return piece.back() == '\n' || (piece.back() == '\r' && following != '\n');
}

struct AppliedPieces {
    std::vector<NotANumber> not_numbers;
    bool read_failed = false;
};

// The file's lines in pieces of at most 79 characters, as fgets with an
// 80-byte buffer gives them, except that a carriage return without a line
// feed after it ends a line too (a file written with CR line ends keeps its
// settings apart). A NUL ends the piece's text, as it ends the string fgets
// fills. The source is read as a stream, a window at a time.
AppliedPieces apply_setting_pieces(LaunchSettings& settings, platform::dos::ByteSource& source) {
    AppliedPieces applied;
    platform::dos::LinePieces pieces(source, settings_piece_chars,
                                     base::LineEnds::line_feed_or_carriage_return);
    int line_number = 1;
    while (const std::optional<std::string_view> piece = pieces.next()) {
        const std::string_view text = piece->substr(0, piece->find('\0'));
        if (std::optional<NotANumber> not_number = number_without_digits(text)) {
            not_number->line_number = line_number;
            applied.not_numbers.push_back(std::move(*not_number));
        }
        apply_setting_line(settings, text);
        if (ends_line(*piece, pieces.following()))
            ++line_number;
    }
    applied.read_failed = pieces.failed();
    return applied;
}

}  // namespace

void fill_launch_defaults(LaunchSettings& s) {
    const GameType type = s.game_type;
    const device::DeviceKind kind = s.device_kind;
    s = LaunchSettings{};
    s.game_type = type;
    s.device_kind = kind;
    using base::games::LaunchDefaults;
    switch (base::games::game_row(type).defaults) {
        case LaunchDefaults::doom_with_hats:
            set_zones_and_speeds(s, 25, 50);
            s.side_medium_speed = 24, s.side_fast_speed = 40;
            s.hat_north = 5, s.hat_east = 6, s.hat_south = 4, s.hat_west = 3;
            s.yaw = doom_yaw;
            break;
        case LaunchDefaults::doom:
            set_zones_and_speeds(s, 25, 50);
            s.side_medium_speed = 24, s.side_fast_speed = 40;
            s.yaw = doom_yaw;
            break;
        case LaunchDefaults::dark:
            set_zones_and_speeds(s, 25, 50);
            s.side_medium_speed = 24, s.side_fast_speed = 40;
            s.yaw = dark_yaw;
            break;
        case LaunchDefaults::build:
            set_zones_and_speeds(s, 40, 90);
            s.side_medium_speed = 40, s.side_fast_speed = 90;
            s.spinner_speed = 1;
            s.yaw = build_yaw;
            break;
        case LaunchDefaults::none:  // d2 and none: everything 0
            break;
    }
}

std::optional<std::pair<std::string_view, std::string_view>> split_setting_line(
    std::string_view piece) {
    std::size_t pos = 0;
    const std::string_view key = next_token(piece, pos);
    const std::string_view value = next_token(piece, pos);
    if (key.empty() || value.empty())
        return std::nullopt;
    return std::make_pair(key, value);
}

bool apply_setting_line(LaunchSettings& s, std::string_view piece) {
    const auto tokens = split_setting_line(piece);
    if (!tokens)
        return false;
    const KeySetting* setting = find_key(tokens->first);
    return setting != nullptr && store(s, *setting, tokens->second);
}

std::string settings_file_name(GameType type) {
    return std::string(game_name(type)) + ".ini";
}

SettingsResult read_game_settings(LaunchSettings& settings) {
    const std::string file_name = settings_file_name(settings.game_type);
    const std::optional<std::string> cmouse = platform::dos::get_env("CMOUSE");
    if (!cmouse || cmouse->empty())
        return SettingsResult::no_cmouse;
    const std::string path = *cmouse + "\\" + file_name;
    std::optional<platform::files::FileReader> file = platform::files::FileReader::open(path);
    if (!file)
        return SettingsResult::cannot_open;
    // A file that cannot be read to its end counts as one that cannot be
    // opened, and is applied not at all rather than in part.
    LaunchSettings read = settings;
    AppliedPieces applied = apply_setting_pieces(read, *file);
    if (applied.read_failed)
        return SettingsResult::cannot_open;
    settings = read;
    for (const NotANumber& not_number : applied.not_numbers) {
        // Standard output first, so that the warning follows the line
        // naming the file.
        std::fflush(stdout);
        std::fprintf(stderr, "%s\n", not_a_number_warning(path, not_number).c_str());
    }
    return SettingsResult::read;
}

std::vector<NotANumber> apply_settings_text(LaunchSettings& settings, std::string_view contents) {
    platform::dos::TextSource source(contents);
    return apply_setting_pieces(settings, source).not_numbers;
}

std::string not_a_number_warning(std::string_view path, const NotANumber& not_number) {
    std::string line = "vslaunch: warning: ";
    line += path;
    line += " line " + std::to_string(not_number.line_number) + ": " + not_number.key + " =";
    if (!not_number.value.empty())
        line += " " + not_number.value;
    line += " is not a number; it reads as 0";
    return line;
}

}  // namespace launcher
