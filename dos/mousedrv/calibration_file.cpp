/*
 * Parses and rewrites the [Gameport] section piece by piece, without holding the whole file.
 * read_calibration and rewrite_calibration both go through each_piece, which tracks where lines
 * start and whether the section is open, and both recognise axis keys with key_of, so the keys one
 * reads are the keys the other replaces. On reading, apply_line sends a line to the type, an axis
 * field or the mapping lines, and the order of Min, Centre and Max is checked once the source has
 * ended. On rewriting, old axis lines are left out and a fresh set follows the header, while Type
 * and the mapping keys pass through.
 */
#include "dos/mousedrv/calibration_file.h"

#include <array>
#include <cstdio>

#include "base/text.h"
#include "platform/dos/dos_drives.h"

namespace mousedrv {
namespace {

constexpr std::size_t piece_chars = 127;
// The largest value number() can take, as it refuses more than four characters.
constexpr std::uint16_t max_value = 9999;

constexpr std::array<const char*, gameport_axes> axis_names = {"X1", "Y1", "X2", "Y2"};

// One axis key: its name after the axis, where its value goes and the highest value taken. Reading
// and writing share the table, so a key added here is parsed, written and replaced alike.
struct Field {
    const char* suffix;
    std::uint16_t AxisCalibration::*member;
    std::uint16_t highest;
};
constexpr std::array<Field, 4> fields = {
    {{"Min", &AxisCalibration::minimum, max_value},
     {"Centre", &AxisCalibration::centre, max_value},
     {"Max", &AxisCalibration::maximum, max_value},
     {"DeadZone", &AxisCalibration::dead_zone_percent, max_dead_zone_percent}}};

// Plain decimal digits only: an empty text, a sign or a blank inside gives nullopt. Four
// characters at most keep the sum within 9999, so it cannot overflow; "0090" is 90, while "00090"
// is refused for its length.
std::optional<std::uint16_t> number(std::string_view text, std::uint16_t highest) {
    if (text.empty() || text.size() > 4)
        return std::nullopt;
    std::uint32_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + static_cast<std::uint32_t>(c - '0');
    }
    if (value > highest)
        return std::nullopt;
    return static_cast<std::uint16_t>(value);
}

// The key's axis and field, when it is one of the section's.
struct KeyOf {
    std::size_t axis = 0;
    std::size_t field = 0;
};
// Splits the key after its second character: "X1Centre" is "X1", axis 0, and "Centre", field 1.
// Type and the mapping's keys give nullopt, which sends them elsewhere on reading and keeps them
// on rewriting.
std::optional<KeyOf> key_of(std::string_view key) {
    constexpr std::size_t name_chars = 2;
    // Also keeps substr(name_chars) below from starting past the end of a short key.
    if (key.size() <= name_chars)
        return std::nullopt;
    for (std::size_t a = 0; a < gameport_axes; ++a) {
        if (!base::equals_ignoring_case(key.substr(0, name_chars), axis_names[a]))
            continue;
        for (std::size_t f = 0; f < fields.size(); ++f)
            if (base::equals_ignoring_case(key.substr(name_chars), fields[f].suffix))
                return KeyOf{a, f};
    }
    return std::nullopt;
}

// Empty for a line without '=', which then matches neither Type nor an axis key.
std::string_view key_part(std::string_view line) {
    const std::size_t equals = line.find('=');
    return equals == std::string_view::npos ? std::string_view()
                                            : base::trim_blanks(line.substr(0, equals));
}

// The piece's text without its line end.
std::string_view without_line_end(std::string_view piece) {
    while (!piece.empty() && (piece.back() == '\n' || piece.back() == '\r')) piece.remove_suffix(1);
    // The text stops at a NUL byte as well; without one, find gives npos and the whole piece
    // stays.
    return piece.substr(0, piece.find('\0'));
}

// Calls take(piece, starts_line, in_section) for each piece of the file.
template <typename Take>
void each_piece(platform::dos::ByteSource& source, Take take) {
    platform::dos::LinePieces pieces(source, piece_chars,
                                     base::LineEnds::line_feed_or_carriage_return);
    bool in_section = false;
    bool at_line_start = true;
    while (const std::optional<std::string_view> piece = pieces.next()) {
        const bool starts_line = at_line_start;
        // Says whether the next piece starts a line. A line too long for one piece comes in
        // several, and the later ones must not be taken for a header, a blank line or a key.
        at_line_start = pieces.ended_line();
        const std::string_view text = without_line_end(*piece);
        bool header = false;
        if (starts_line) {
            if (!in_section)
                header = in_section = text.starts_with(gameport_header);
            else if (base::trim_blanks(text).empty())
                in_section = false;
        }
        // The header's own piece counts as outside the section, so it is not parsed as a key; the
        // blank line that closes the section is outside too.
        take(*piece, starts_line, in_section && !header, header);
    }
}

constexpr std::string_view type_key = "Type";  // the warning names it

void apply_type(std::string_view value, CalibrationRead& read) {
    if (const std::optional<JoystickType> type = joystick_type_named(value)) {
        read.type = *type;
        return;
    }
    static_assert(std::size(joystick_type_names) == 3 && gameport_header == "[Gameport]",
                  "the warning names the section and the types");
    // The value is a view without a NUL at its end, so its length goes along as the precision;
    // snprintf cuts the warning at 159 characters when the value is long.
    char warning[160];
    std::snprintf(warning, sizeof warning,
                  "[Gameport] Type=%.*s is not 4axis, fcs or ch; 4axis is used",
                  static_cast<int>(value.size()), value.data());
    read.warnings.emplace_back(warning);
}

// A key of the mapping, kept for gameport_mapping; a bad value is named.
void apply_mapping_line(std::string_view key, std::string_view value, CalibrationRead& read) {
    // Only the button names are needed here, and they are the same for each joystick type, so one
    // default mapping, built at the first call, serves.
    static const platform::mousedrv::ButtonMaps buttons =
        gameport_mapping(JoystickType::four_axis, default_calibration(), {}).buttons;
    const platform::mousedrv::MappingKey what = platform::mousedrv::mapping_key(key, buttons);
    if (what.kind == platform::mousedrv::MappingKey::Kind::none)
        return;
    if (const std::optional<int> n = platform::mousedrv::mapping_value(what, value)) {
        // Looks for an earlier line of the same key, so that a repeated key overwrites its slot
        // and takes no new one. When the search ends at the count, the key is new and gets a slot
        // if one is left; the test before the store keeps the write inside the array.
        std::size_t at = 0;
        while (at < read.mapping_line_count && (read.mapping_lines[at].key.kind != what.kind ||
                                                read.mapping_lines[at].key.index != what.index))
            ++at;
        if (at == read.mapping_line_count && at < read.mapping_lines.size())
            ++read.mapping_line_count;
        if (at < read.mapping_line_count)
            read.mapping_lines[at] = {what, static_cast<std::int16_t>(*n)};
        return;
    }
    const platform::mousedrv::ValueRange range = platform::mousedrv::mapping_range(what);
    char warning[160];
    std::snprintf(warning, sizeof warning,
                  "[Gameport] %.*s=%.*s is not a number %d to %d; the default is used",
                  static_cast<int>(key.size()), key.data(), static_cast<int>(value.size()),
                  value.data(), range.low, range.high);
    read.warnings.emplace_back(warning);
}

void apply_line(std::string_view line, CalibrationRead& read) {
    if (line.starts_with(';'))
        return;
    // Without '=', find gives npos and npos + 1 wraps to 0, so the value is then the whole line.
    const std::string_view value = base::trim_blanks(line.substr(line.find('=') + 1));
    if (base::equals_ignoring_case(key_part(line), type_key)) {
        apply_type(value, read);
        return;
    }
    const std::optional<KeyOf> key = key_of(key_part(line));
    if (!key) {
        apply_mapping_line(key_part(line), value, read);
        return;
    }
    const Field& field = fields[key->field];
    AxisCalibration& axis = read.calibration[key->axis];
    if (const std::optional<std::uint16_t> n = number(value, field.highest)) {
        axis.*field.member = *n;
        return;
    }
    char warning[160];
    std::snprintf(warning, sizeof warning, "%.*s %s%s=%.*s is not a number 0 to %u; %u is used",
                  static_cast<int>(gameport_header.size()), gameport_header.data(),
                  axis_names[key->axis], field.suffix, static_cast<int>(value.size()), value.data(),
                  static_cast<unsigned>(field.highest),
                  static_cast<unsigned>(default_calibration()[key->axis].*field.member));
    read.warnings.emplace_back(warning);
}

}  // namespace

// An empty CMOUSE counts as not set, or the path would point at the root of the current drive.
std::optional<std::string> settings_path() {
    const std::optional<std::string> cmouse = platform::dos::get_env("CMOUSE");
    if (!cmouse || cmouse->empty())
        return std::nullopt;
    return *cmouse + "\\MOUSEDRV.INI";
}

CalibrationRead read_calibration(platform::dos::ByteSource& source) {
    CalibrationRead read;
    each_piece(source, [&](std::string_view piece, bool starts_line, bool in_section, bool) {
        // Only a line's first piece is parsed; the rest of an overlong line is passed over.
        if (starts_line && in_section)
            apply_line(without_line_end(piece), read);
    });
    // Checked only now because the keys may come in any order. X1Min=200 alone fails against the
    // default centre 128, and the axis goes back to its defaults as a whole, dead zone included.
    // The strict comparison leaves travel on both sides of the centre.
    const GameportCalibration defaults = default_calibration();
    for (std::size_t a = 0; a < gameport_axes; ++a) {
        const AxisCalibration& axis = read.calibration[a];
        if (axis.minimum < axis.centre && axis.centre < axis.maximum)
            continue;
        char warning[96];
        std::snprintf(warning, sizeof warning,
                      "%.*s %s: Min, Centre and Max do not rise; the defaults are used",
                      static_cast<int>(gameport_header.size()), gameport_header.data(),
                      axis_names[a]);
        read.warnings.emplace_back(warning);
        read.calibration[a] = defaults[a];
    }
    return read;
}

// Reads the source to its end even after the sink has refused a part, but writes nothing more from
// then on.
bool rewrite_calibration(platform::dos::ByteSource& source, const GameportCalibration& calibration,
                         TextSink& out) {
    std::string keys;
    for (std::size_t a = 0; a < gameport_axes; ++a) {
        for (const Field& field : fields) {
            // Room for the longest line, a DeadZone key with five digits: 18 characters and the
            // NUL.
            char line[24];
            std::snprintf(line, sizeof line, "%s%s=%u\r\n", axis_names[a], field.suffix,
                          static_cast<unsigned>(calibration[a].*field.member));
            keys += line;
        }
    }
    bool written = true;
    bool found = false;
    bool skipping = false;  // the rest of one of the keys' lines
    // True at first, so that an empty file counts as ending on a whole line.
    bool ended_line = true;
    each_piece(source, [&](std::string_view piece, bool starts_line, bool in_section, bool header) {
        // Decided at a line's start and held for its later pieces, so an overlong old key line
        // goes completely.
        if (starts_line)
            skipping = in_section && key_of(key_part(without_line_end(piece)));
        if (!skipping)
            written = written && out.write(piece);
        ended_line = piece.ends_with('\n') || piece.ends_with('\r');
        // The keys follow each section header met, so when the file has two sections, the later
        // one cannot bring old values back on reading.
        if (header && piece.size() != without_line_end(piece).size()) {
            found = true;
            written = written && out.write(keys);
        } else if (header) {
            // The header has no line end, as when the file stops right after it, so one is written
            // before the keys.
            found = true;
            written = written && out.write("\r\n" + keys);
        }
    });
    // One line end leaves a blank line before the new header; a last line without its own end
    // needs a second one first.
    if (!found)
        written = written && out.write((ended_line ? "\r\n" : "\r\n\r\n") +
                                       std::string(gameport_header) + "\r\n" + keys);
    return written;
}

}  // namespace mousedrv
