#include "menu/settings_file.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "base/text.h"
#include "platform/dos/dos_files.h"

namespace menu {
namespace {

namespace dos = platform::dos;

// The keys the menu edits, in the order lines are tested against them.
enum class Key : std::uint8_t {
    forward_medium_speed,
    forward_fast_speed,
    side_medium_speed,
    side_fast_speed,
    hat_north,
    hat_east,
    hat_south,
    hat_west,
    spinner_speed,
    alternate,
    directory
};
constexpr std::size_t key_count = 11;
constexpr std::array<std::string_view, key_count> key_names = {
    "FMS", "FFS", "SMS", "SFS", "HatN", "HatE", "HatS", "HatW", "SS", "alternate", "directory"};

constexpr std::string_view key_name(Key key) {
    return key_names[static_cast<std::size_t>(key)];
}

constexpr std::array<Key, 4> speed_block = {Key::forward_medium_speed, Key::forward_fast_speed,
                                            Key::side_medium_speed, Key::side_fast_speed};
constexpr std::array<Key, 4> hat_block = {Key::hat_north, Key::hat_east, Key::hat_south,
                                          Key::hat_west};

// Lines are handled in pieces of at most this many characters, as a
// 128-byte line buffer gives them. A carriage return without a line feed
// after it ends a line too, so that a file with CR line ends keeps its lines
// apart and a rewrite keeps every one of them.
constexpr std::size_t piece_chars = 127;

constexpr std::string_view white_space = " \t\r\n\v\f";

template <typename Visit>
void for_each_piece(std::string_view text, Visit visit) {
    std::size_t pos = 0;
    while (pos < text.size()) {
        visit(base::next_line_piece(text, pos, piece_chars,
                                    base::LineEnds::line_feed_or_carriage_return));
    }
}

bool is_text_key(Key key) {
    return key == Key::alternate || key == Key::directory;
}

// The field of a numeric key, const or not as the record is.
template <typename Settings>
auto* number_field(Settings& s, Key key) {
    using Field = decltype(&s.forward_medium_speed);
    switch (key) {
        case Key::forward_medium_speed:
            return &s.forward_medium_speed;
        case Key::forward_fast_speed:
            return &s.forward_fast_speed;
        case Key::side_medium_speed:
            return &s.side_medium_speed;
        case Key::side_fast_speed:
            return &s.side_fast_speed;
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
            return static_cast<Field>(nullptr);
    }
}

std::int16_t maximum_of(const GameSettings& s, Key key) {
    switch (key) {
        case Key::forward_medium_speed:
            return s.forward_medium_speed_max;
        case Key::forward_fast_speed:
            return s.forward_fast_speed_max;
        case Key::side_medium_speed:
            return s.side_medium_speed_max;
        default:
            return s.side_fast_speed_max;
    }
}

const TextField& text_field(const GameSettings& s, Key key) {
    return key == Key::alternate ? s.alternate : s.directory;
}

bool is_hat(Key key) {
    return key >= Key::hat_north && key <= Key::hat_west;
}

// The number after the first '=': white space skipped, an optional sign,
// digits up to the first other character, cut to 16 bits. Nothing for a
// line without '=' or without digits.
std::optional<std::int16_t> number_after_equals(std::string_view piece) {
    std::size_t pos = piece.find('=');
    if (pos == std::string_view::npos) {
        return std::nullopt;
    }
    pos = std::min(piece.find_first_not_of(white_space, pos + 1), piece.size());
    const std::string_view number = piece.substr(pos);
    const bool has_sign = !number.empty() && (number[0] == '+' || number[0] == '-');
    const std::size_t first_digit = has_sign ? 1 : 0;
    if (first_digit >= number.size() || number[first_digit] < '0' || number[first_digit] > '9') {
        return std::nullopt;
    }
    return base::parse_decimal16(number);
}

void read_number(GameSettings& s, Key key, std::string_view piece) {
    const std::optional<std::int16_t> number = number_after_equals(piece);
    if (!number || *number == -1) {  // -1 stands for a missing value
        return;
    }
    std::int16_t value = *number;
    if (is_hat(key)) {
        value = static_cast<std::int16_t>(std::clamp<std::int16_t>(value, 1, 7) - 1);
    } else if (key != Key::spinner_speed) {
        value = std::min(std::max<std::int16_t>(value, 1), maximum_of(s, key));
    }
    *number_field(s, key) = value;
}

// The rest of the line after the first '=' and the white space after it,
// line end included.
void read_text(GameSettings& s, Key key, std::string_view piece) {
    std::size_t pos = piece.find('=');
    if (pos == std::string_view::npos) {
        return;
    }
    pos = std::min(piece.find_first_not_of(white_space, pos + 1), piece.size());
    set_field_text(key == Key::alternate ? s.alternate : s.directory, piece.substr(pos));
}

// The first key, in table order, that the line begins with in its first
// column, compared with case; what follows the key is not looked at.
std::optional<Key> key_at_start(std::string_view piece) {
    for (std::size_t i = 0; i < key_count; ++i) {
        if (piece.starts_with(key_names[i])) {
            return static_cast<Key>(i);
        }
    }
    return std::nullopt;
}

void read_piece(GameSettings& s, std::string_view piece) {
    const std::optional<Key> key = key_at_start(piece);
    if (!key) {
        return;
    }
    if (is_text_key(*key)) {
        read_text(s, *key, piece);
    } else {
        read_number(s, *key, piece);
    }
}

// A setting line as the rewrite and the new file write it. A text line ends
// in `line_end` when given, else in the line end its value was read with,
// else in a line feed: never in two.
std::string setting_line(const GameSettings& s, Key key, std::string_view line_end = {}) {
    std::string line(key_name(key));
    line += " = ";
    if (is_text_key(key)) {
        const std::string_view text = field_text(text_field(s, key));
        const std::string_view kept_end = base::trailing_line_end(text);
        line += base::without_line_end(text);
        line += !line_end.empty() ? line_end : !kept_end.empty() ? kept_end : "\n";
        return line;
    }
    const std::int16_t value = *number_field(s, key);
    line += std::to_string(is_hat(key) ? value + 1 : value);
    line += '\n';
    return line;
}

// The key whose line a rewrite puts in place of this one: the key the line
// begins with, as loading reads it, so that a value holding a key's name
// ("directory = C:\GAMES\SSDOOM") stays its own key's line; for a line
// that begins with none, the first key in table order found anywhere in
// it (a rem line that mentions FMS becomes the FMS line).
std::optional<Key> key_of_line(std::string_view piece) {
    if (const std::optional<Key> key = key_at_start(piece)) {
        return key;
    }
    for (std::size_t i = 0; i < key_count; ++i) {
        if (piece.find(key_names[i]) != std::string_view::npos) {
            return static_cast<Key>(i);
        }
    }
    return std::nullopt;
}

// The keys a rewrite appends when the file lacks them, in order.
std::vector<Key> appended_keys(FileLayout layout) {
    std::vector<Key> keys;
    if (layout != FileLayout::text_only) {
        keys.assign(speed_block.begin(), speed_block.end());
    }
    if (layout == FileLayout::speeds_and_hats) {
        keys.insert(keys.end(), hat_block.begin(), hat_block.end());
    }
    keys.push_back(Key::alternate);
    if (layout == FileLayout::speeds_and_spinner) {
        keys.push_back(Key::spinner_speed);
    }
    keys.push_back(Key::directory);
    return keys;
}

std::optional<std::string> settings_path(const GameSettings& s) {
    const std::optional<std::string> cmouse = dos::get_env("CMOUSE");
    if (!cmouse || cmouse->empty()) {
        return std::nullopt;
    }
    return *cmouse + "\\" + s.name + ".ini";
}

}  // namespace

void read_settings_text(GameSettings& settings, std::string_view contents) {
    for_each_piece(contents, [&](std::string_view piece) { read_piece(settings, piece); });
}

std::string rewritten_settings_text(const GameSettings& settings, std::string_view old_contents) {
    std::array<bool, key_count> seen{};
    std::string out;
    for_each_piece(old_contents, [&](std::string_view piece) {
        const std::optional<Key> key = key_of_line(piece);
        if (!key) {
            out += piece;
            return;
        }
        seen[static_cast<std::size_t>(*key)] = true;
        // A text line keeps the line end of the line it replaces, so that
        // the lines after it are split as before.
        out += setting_line(settings, *key, base::trailing_line_end(piece));
    });
    for (const Key key : appended_keys(file_layout_of(settings.name))) {
        if (seen[static_cast<std::size_t>(key)]) {
            continue;
        }
        // A last line without line end would run into the appended one.
        if (!out.empty() && base::trailing_line_end(out).empty()) {
            out += '\n';
        }
        out += setting_line(settings, key);
    }
    return out;
}

std::string new_settings_text(const GameSettings& settings) {
    std::string out = "rem  Vorlan Striker configuration file; ";
    out += settings.name;
    out += ".ini\n";
    out += settings_notice;
    const FileLayout layout = file_layout_of(settings.name);
    if (layout != FileLayout::speeds_and_spinner) {
        out += '\n';
    }
    if (layout != FileLayout::text_only) {
        for (const Key key : speed_block) {
            out += setting_line(settings, key);
        }
    }
    if (layout == FileLayout::speeds_and_hats) {
        out += '\n';
        for (const Key key : hat_block) {
            out += setting_line(settings, key);
        }
    }
    if (layout == FileLayout::speeds_and_spinner) {
        out += setting_line(settings, Key::spinner_speed);
    }
    out += setting_line(settings, Key::alternate);
    out += setting_line(settings, Key::directory);
    return out;
}

void load_game_settings(GameSettings& settings) {
    const std::optional<std::string> path = settings_path(settings);
    if (!path) {
        return;
    }
    std::optional<dos::File> file = dos::File::open(*path, dos::File::Mode::read);
    if (!file) {
        return;
    }
    if (const std::optional<std::string> contents = file->read_all()) {
        read_settings_text(settings, *contents);
    }
}

std::optional<dos::FileFailure> save_game_settings(const GameSettings& settings) {
    const std::optional<std::string> path = settings_path(settings);
    if (!path) {
        return dos::FileFailure{std::string(settings.name) + ".ini", "CMOUSE is not set"};
    }
    std::string contents;
    if (dos::resolve(*path)) {
        // An existing file that may not be written stays as it is.
        std::optional<dos::File> old = dos::File::open(*path, dos::File::Mode::read_write);
        if (!old) {
            return dos::FileFailure{*path, dos::open_failure_reason(*path)};
        }
        const std::optional<std::string> old_contents = old->read_all();
        if (!old_contents) {
            return dos::FileFailure{*path, "reading it failed"};
        }
        contents = rewritten_settings_text(settings, *old_contents);
    } else {
        contents = new_settings_text(settings);
    }
    if (std::optional<std::string> reason = dos::replace_file_or_reason(*path, contents)) {
        return dos::FileFailure{*path, std::move(*reason)};
    }
    return std::nullopt;
}

void load_all_settings(GameSettingsSet& games) {
    for (GameSettings& game : games) {
        load_game_settings(game);
    }
}

std::vector<dos::FileFailure> save_all_settings(const GameSettingsSet& games) {
    std::vector<dos::FileFailure> failures;
    for (const GameSettings& game : games) {
        if (std::optional<dos::FileFailure> failure = save_game_settings(game)) {
            failures.push_back(std::move(*failure));
        }
    }
    return failures;
}

void report_unsaved_settings(const std::vector<dos::FileFailure>& failures) {
    dos::report_file_failures("vsmenu", failures);
}

}  // namespace menu
