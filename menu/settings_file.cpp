#include "menu/settings_file.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include "base/text.h"
#include "platform/dos/dos_files.h"

namespace menu {
namespace {

namespace dos = platform::dos;

// How a key's number is kept in the record.
enum class Rule : std::uint8_t {
    limited,  // raised to the range's lowest, then lowered to its highest
    weapon,   // limited, then kept as the weapon index from 0 (the file holds index + 1)
    number,   // as read
    text,     // the rest of the line, line end included
};

// The numbers a key keeps: `lowest` to `highest`, or to the record's own
// maximum when `maximum` names one (a slider's top).
struct Range {
    std::int16_t lowest = std::numeric_limits<std::int16_t>::min();
    std::int16_t highest = std::numeric_limits<std::int16_t>::max();
    std::int16_t GameSettings::*maximum = nullptr;
};

struct KeySetting {
    std::string_view key;
    std::int16_t GameSettings::*number = nullptr;  // the member a number goes to
    TextField GameSettings::*text = nullptr;       // the member a text goes to
    Range range{};
    Rule rule = Rule::number;
};

// The keys the menu edits, in the order lines are tested against them;
// keys compare with case.
constexpr std::array<KeySetting, 11> key_table = {{
    {"FMS",
     &GameSettings::forward_medium_speed,
     nullptr,
     {.lowest = 1, .maximum = &GameSettings::forward_medium_speed_max},
     Rule::limited},
    {"FFS",
     &GameSettings::forward_fast_speed,
     nullptr,
     {.lowest = 1, .maximum = &GameSettings::forward_fast_speed_max},
     Rule::limited},
    {"SMS",
     &GameSettings::side_medium_speed,
     nullptr,
     {.lowest = 1, .maximum = &GameSettings::side_medium_speed_max},
     Rule::limited},
    {"SFS",
     &GameSettings::side_fast_speed,
     nullptr,
     {.lowest = 1, .maximum = &GameSettings::side_fast_speed_max},
     Rule::limited},
    {"HatN", &GameSettings::hat_north, nullptr, {1, 7}, Rule::weapon},
    {"HatE", &GameSettings::hat_east, nullptr, {1, 7}, Rule::weapon},
    {"HatS", &GameSettings::hat_south, nullptr, {1, 7}, Rule::weapon},
    {"HatW", &GameSettings::hat_west, nullptr, {1, 7}, Rule::weapon},
    {"SS", &GameSettings::spinner_speed},
    {"alternate", nullptr, &GameSettings::alternate, {}, Rule::text},
    {"directory", nullptr, &GameSettings::directory, {}, Rule::text},
}};
constexpr std::size_t key_count = key_table.size();

// The row of `key`; a key the table lacks does not compile.
constexpr std::size_t row_of(std::string_view key) {
    std::size_t row = 0;
    while (key_table.at(row).key != key) ++row;
    return row;
}

constexpr std::array<std::size_t, 4> speed_block = {row_of("FMS"), row_of("FFS"), row_of("SMS"),
                                                    row_of("SFS")};
constexpr std::array<std::size_t, 4> hat_block = {row_of("HatN"), row_of("HatE"), row_of("HatS"),
                                                  row_of("HatW")};
constexpr std::size_t spinner_row = row_of("SS");
constexpr std::size_t alternate_row = row_of("alternate");
constexpr std::size_t directory_row = row_of("directory");

// Lines are handled in pieces of at most this many characters, as a
// 128-byte line buffer gives them. A carriage return without a line feed
// after it ends a line too, so that a file with CR line ends keeps its lines
// apart and a rewrite keeps every one of them.
constexpr std::size_t piece_chars = 127;

constexpr std::string_view white_space = " \t\r\n\v\f";

// The pieces of a file or text, read as a stream.
dos::LinePieces settings_pieces(dos::ByteSource& source) {
    return dos::LinePieces(source, piece_chars, base::LineEnds::line_feed_or_carriage_return);
}

// The number after the first '=': white space skipped, an optional sign,
// digits up to the first other character, cut to 16 bits. Nothing for a
// line without '=' or without digits.
std::optional<std::int16_t> number_after_equals(std::string_view piece) {
    std::size_t pos = piece.find('=');
    if (pos == std::string_view::npos)
        return std::nullopt;
    pos = std::min(piece.find_first_not_of(white_space, pos + 1), piece.size());
    const std::string_view number = piece.substr(pos);
    if (!base::has_decimal_digits(number))
        return std::nullopt;
    return base::parse_decimal16(number);
}

std::int16_t highest_of(const GameSettings& s, const Range& range) {
    return range.maximum != nullptr ? s.*range.maximum : range.highest;
}

void read_number(GameSettings& s, const KeySetting& setting, std::string_view piece) {
    const std::optional<std::int16_t> number = number_after_equals(piece);
    if (!number || *number == -1)  // -1 stands for a missing value
        return;
    std::int16_t value = *number;
    if (setting.rule != Rule::number)
        value = std::min(std::max(value, setting.range.lowest), highest_of(s, setting.range));
    if (setting.rule == Rule::weapon)
        --value;
    s.*setting.number = value;
}

// The rest of the line after the first '=' and the white space after it,
// line end included.
void read_text(GameSettings& s, const KeySetting& setting, std::string_view piece) {
    std::size_t pos = piece.find('=');
    if (pos == std::string_view::npos)
        return;
    pos = std::min(piece.find_first_not_of(white_space, pos + 1), piece.size());
    set_field_text(s.*setting.text, piece.substr(pos));
}

// The row of the first key, in table order, that the line begins with in
// its first column, compared with case; what follows the key is not looked
// at.
std::optional<std::size_t> key_at_start(std::string_view piece) {
    for (std::size_t row = 0; row < key_count; ++row)
        if (piece.starts_with(key_table[row].key))
            return row;
    return std::nullopt;
}

void read_piece(GameSettings& s, std::string_view piece) {
    const std::optional<std::size_t> row = key_at_start(piece);
    if (!row)
        return;
    const KeySetting& setting = key_table[*row];
    if (setting.rule == Rule::text)
        read_text(s, setting, piece);
    else
        read_number(s, setting, piece);
}

// A setting line as the rewrite and the new file write it. A text line ends
// in `line_end` when given, else in the line end its value was read with,
// else in a line feed: never in two.
std::string setting_line(const GameSettings& s, std::size_t row, std::string_view line_end = {}) {
    const KeySetting& setting = key_table[row];
    std::string line(setting.key);
    line += " = ";
    if (setting.rule == Rule::text) {
        const std::string_view text = field_text(s.*setting.text);
        const std::string_view kept_end = base::trailing_line_end(text);
        line += base::without_line_end(text);
        line += !line_end.empty() ? line_end : !kept_end.empty() ? kept_end : "\n";
        return line;
    }
    const std::int16_t value = s.*setting.number;
    line += std::to_string(setting.rule == Rule::weapon ? value + 1 : value);
    line += '\n';
    return line;
}

// The key whose line a rewrite puts in place of this one: the key the line
// begins with, as loading reads it, so that a value holding a key's name
// ("directory = C:\GAMES\SSDOOM") stays its own key's line; for a line
// that begins with none, the first key in table order found anywhere in
// it (a rem line that mentions FMS becomes the FMS line).
std::optional<std::size_t> key_of_line(std::string_view piece) {
    if (const std::optional<std::size_t> row = key_at_start(piece))
        return row;
    for (std::size_t row = 0; row < key_count; ++row)
        if (piece.find(key_table[row].key) != std::string_view::npos)
            return row;
    return std::nullopt;
}

// The keys a rewrite appends when the file lacks them, in order.
std::vector<std::size_t> appended_keys(FileLayout layout) {
    std::vector<std::size_t> keys;
    if (layout != FileLayout::text_only)
        keys.assign(speed_block.begin(), speed_block.end());
    if (layout == FileLayout::speeds_and_hats)
        keys.insert(keys.end(), hat_block.begin(), hat_block.end());
    keys.push_back(alternate_row);
    if (layout == FileLayout::speeds_and_spinner)
        keys.push_back(spinner_row);
    keys.push_back(directory_row);
    return keys;
}

std::optional<std::string> settings_path(const GameSettings& s) {
    const std::optional<std::string> cmouse = dos::get_env("CMOUSE");
    if (!cmouse || cmouse->empty())
        return std::nullopt;
    return *cmouse + "\\" + s.name + ".ini";
}

// Reads the settings from a source; false when reading failed part way.
bool read_settings(GameSettings& settings, dos::ByteSource& source) {
    dos::LinePieces pieces = settings_pieces(source);
    while (const std::optional<std::string_view> piece = pieces.next())
        read_piece(settings, *piece);
    return !pieces.failed();
}

// The rewrite of the file read from `source`, given to `put` a part at a
// time: every line the menu does not edit as it was, each setting line in
// place of the line it replaces, the settings the file lacks at its end.
// False when reading failed part way.
template <typename Put>
bool rewrite_settings(const GameSettings& settings, dos::ByteSource& source, Put put) {
    std::array<bool, key_count> seen{};
    std::optional<char> last;  // the last byte given
    const auto emit = [&](std::string_view text) {
        if (text.empty())
            return;
        put(text);
        last = text.back();
    };
    dos::LinePieces pieces = settings_pieces(source);
    while (const std::optional<std::string_view> piece = pieces.next()) {
        const std::optional<std::size_t> row = key_of_line(*piece);
        if (!row) {
            emit(*piece);
            continue;
        }
        seen[*row] = true;
        // A text line keeps the line end of the line it replaces, so that
        // the lines after it are split as before.
        emit(setting_line(settings, *row, base::trailing_line_end(*piece)));
    }
    if (pieces.failed())
        return false;
    for (const std::size_t row : appended_keys(file_layout_of(settings.name))) {
        if (seen[row])
            continue;
        // A last line without line end would run into the appended one.
        if (last && *last != '\n' && *last != '\r')
            emit("\n");
        emit(setting_line(settings, row));
    }
    return true;
}

}  // namespace

void read_settings_text(GameSettings& settings, std::string_view contents) {
    dos::TextSource source(contents);
    read_settings(settings, source);
}

std::string rewritten_settings_text(const GameSettings& settings, std::string_view old_contents) {
    dos::TextSource source(old_contents);
    std::string out;
    rewrite_settings(settings, source, [&](std::string_view text) { out += text; });
    return out;
}

std::string new_settings_text(const GameSettings& settings) {
    std::string out = "rem  Vorlan Striker configuration file; ";
    out += settings.name;
    out += ".ini\n";
    out += settings_notice;
    const FileLayout layout = file_layout_of(settings.name);
    if (layout != FileLayout::speeds_and_spinner)
        out += '\n';
    if (layout != FileLayout::text_only)
        for (const std::size_t row : speed_block) out += setting_line(settings, row);
    if (layout == FileLayout::speeds_and_hats) {
        out += '\n';
        for (const std::size_t row : hat_block) out += setting_line(settings, row);
    }
    if (layout == FileLayout::speeds_and_spinner)
        out += setting_line(settings, spinner_row);
    out += setting_line(settings, alternate_row);
    out += setting_line(settings, directory_row);
    return out;
}

void load_game_settings(GameSettings& settings) {
    const std::optional<std::string> path = settings_path(settings);
    if (!path)
        return;
    std::optional<dos::File> file = dos::File::open(*path, dos::File::Mode::read);
    if (!file)
        return;
    // A file that cannot be read to its end leaves the record as it was.
    GameSettings read = settings;
    if (read_settings(read, *file))
        settings = read;
}

std::optional<dos::FileFailure> save_game_settings(const GameSettings& settings) {
    const std::optional<std::string> path = settings_path(settings);
    if (!path)
        return dos::FileFailure{std::string(settings.name) + ".ini", "CMOUSE is not set"};
    if (!dos::resolve(*path)) {
        if (std::optional<std::string> reason =
                dos::replace_file_or_reason(*path, new_settings_text(settings)))
            return dos::FileFailure{*path, std::move(*reason)};
        return std::nullopt;
    }
    // An existing file that may not be written stays as it is.
    dos::FileFault fault{};
    std::optional<dos::File> old = dos::File::open(*path, dos::File::Mode::read_write, fault);
    if (!old)
        return dos::FileFailure{*path, dos::fault_reason(fault, *path)};
    // A file that already holds these bytes is left as it is.
    const auto rewrite = [&](dos::File& source, const dos::PutPart& put) {
        return rewrite_settings(settings, source, put);
    };
    if (std::optional<std::string> reason = dos::rewrite_file_or_reason(*path, *old, rewrite))
        return dos::FileFailure{*path, std::move(*reason)};
    return std::nullopt;
}

void load_all_settings(GameSettingsSet& games) {
    for (GameSettings& game : games) load_game_settings(game);
}

std::vector<dos::FileFailure> save_all_settings(const GameSettingsSet& games) {
    std::vector<dos::FileFailure> failures;
    for (const GameSettings& game : games)
        if (std::optional<dos::FileFailure> failure = save_game_settings(game))
            failures.push_back(std::move(*failure));
    return failures;
}

void report_unsaved_settings(const std::vector<dos::FileFailure>& failures) {
    dos::report_file_failures("vsmenu", failures);
}

}  // namespace menu
