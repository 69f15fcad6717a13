#include "vsrun/run_settings.h"

#include <optional>
#include <string_view>

#include "base/text.h"
#include "platform/dos/byte_stream.h"
#include "platform/link/read_file.h"

namespace vsrun {
namespace {

struct KeyEntry {
    const char* name;
    std::int16_t default_value;
};

// Entries must stay in RunKey order, because the code casts between key and table index without a
// check. Yaw00 sits at index 17 and the twenty yaw entries run to 36, which puts Hatnorth at 37.
constexpr std::array<KeyEntry, run_key_count> keys{{
    {"Debug", 0},
    {"Game", 2},
    {"Pitchdeadzone", 10},
    {"Pitchfullzone", 65},
    {"Pitchfast", 22},
    {"Rolldeadzone", 10},
    {"Rollfullzone", 65},
    {"Rollfast", 22},
    {"Forwardnospeed", 0},
    {"Forwardmediumspeed", 25},
    {"Forwardfastspeed", 50},
    {"Sidenospeed", 0},
    {"Sidemediumspeed", 24},
    {"Sidefastspeed", 40},
    {"Scalepitch", 0},
    {"Scaleroll", 0},
    {"Scaleyaw", 1},
    {"Yaw00", 0},
    {"Yaw01", 300},
    {"Yaw02", 739},
    {"Yaw03", 1251},
    {"Yaw04", 1819},
    {"Yaw05", 2431},
    {"Yaw06", 3081},
    {"Yaw07", 3765},
    {"Yaw08", 4479},
    {"Yaw09", 5220},
    {"Yaw10", 5986},
    {"Yaw11", 6775},
    {"Yaw12", 7587},
    {"Yaw13", 8419},
    {"Yaw14", 9270},
    {"Yaw15", 10140},
    {"Yaw16", 11028},
    {"Yaw17", 11932},
    {"Yaw18", 12852},
    {"Yaw19", 13788},
    {"Hatnorth", 5},
    {"Hateast", 6},
    {"Hatsouth", 4},
    {"Hatwest", 3},
}};

constexpr std::size_t line_piece_chars = 79;

bool is_separator(char c) {
    // A tab is not a separator, so a tab after a key becomes part of the key token and the name no
    // longer matches.
    return c == '=' || c == ' ';
}

// The next token after `pos`: a run of characters that are not separators.
std::string_view next_token(std::string_view line, std::size_t& pos) {
    while (pos < line.size() && is_separator(line[pos])) ++pos;
    const std::size_t start = pos;
    while (pos < line.size() && !is_separator(line[pos])) ++pos;
    // At the end of the line this is an empty view, and `pos` stays there for later calls.
    return line.substr(start, pos - start);
}

bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// As the C library's atol reads a number, cut to 16 bits: leading white
// space, an optional sign, decimal digits up to the first other character.
std::int16_t atol16(std::string_view text) {
    std::size_t pos = 0;
    while (pos < text.size() && is_space(text[pos])) ++pos;
    return base::parse_decimal16(text.substr(pos));
}

bool is_hat(RunKey key) {
    return key == RunKey::hat_north || key == RunKey::hat_east || key == RunKey::hat_south ||
           key == RunKey::hat_west;
}

// The file's lines as fgets with a buffer of 80 gives them: pieces of at
// most 79 characters, each ending at its line feed or at a NUL it holds.
// The source is read as a stream, a window at a time; false when reading
// it failed.
bool apply_run_settings_pieces(RunSettings& settings, platform::dos::ByteSource& source) {
    platform::dos::LinePieces pieces(source, line_piece_chars);
    while (const std::optional<std::string_view> piece = pieces.next())
        apply_run_settings_line(settings, piece->substr(0, piece->find('\0')));
    return !pieces.failed();
}

}  // namespace

const char* run_key_name(RunKey key) {
    return keys[static_cast<std::size_t>(key)].name;
}

RunSettings default_run_settings() {
    RunSettings settings;
    for (std::size_t i = 0; i < run_key_count; ++i) settings.values[i] = keys[i].default_value;
    return settings;
}

void apply_run_settings_line(RunSettings& settings, std::string_view line) {
    std::size_t pos = 0;
    const std::string_view key_token = next_token(line, pos);
    const std::string_view value_token = next_token(line, pos);
    // Covers blank lines as well as a key with no value; neither changes the record.
    if (value_token.empty())
        return;
    for (std::size_t i = 0; i < run_key_count; ++i) {
        if (!base::equals_ignoring_case(key_token, keys[i].name))
            continue;
        const auto key = static_cast<RunKey>(i);
        const std::int16_t value = atol16(value_token);
        // A hat value outside 1 to 7 is dropped, not clamped: "Hatnorth=9" after the defaults
        // leaves 5. Other keys get no range check here.
        if (is_hat(key) && (value < 1 || value > 7))
            return;
        settings[key] = value;
        return;
    }
}

int load_run_settings(RunSettings& settings) {
    settings = default_run_settings();
    std::optional<platform::files::FileReader> file =
        platform::files::FileReader::open("VORLAN.CFG");
    if (!file)
        return -1;
    // A file that cannot be read to its end counts as one that cannot be
    // opened, and is applied not at all rather than in part.
    RunSettings read = settings;
    if (!apply_run_settings_pieces(read, *file))
        return -1;
    settings = read;
    return 0;
}

RunSettings run_settings_from_text(std::string_view contents) {
    RunSettings settings = default_run_settings();
    platform::dos::TextSource source(contents);
    apply_run_settings_pieces(settings, source);
    return settings;
}

}  // namespace vsrun
