#include "panel/driver_settings_file.h"

#include <array>
#include <utility>

#include "base/text.h"
#include "platform/dos/dos_files.h"

namespace panel {
namespace {

constexpr std::string_view file_name = "mousedrv.ini";
constexpr std::string_view section_header = "[VorlanStriker]";
constexpr std::size_t max_piece_chars = 127;

// In the order they are tested and added; the first name a line starts with
// wins. The first four are the buttons in their order, the last the spinner.
constexpr std::size_t key_count = button_count + 1;
constexpr std::array<std::string_view, key_count> key_names = {
    "6DButtonMapTrigger", "6DButtonMapTop", "6DButtonMapThumb", "6DButtonMapSmallTop",
    "6DSensitivityYaw"};

bool is_blank(std::string_view piece) {
    return base::trim_blanks(piece).empty();
}

// The key a section piece starts with.
std::optional<std::size_t> key_of(std::string_view piece) {
    for (std::size_t key = 0; key < key_count; ++key)
        if (piece.starts_with(key_names[key]))
            return key;
    return std::nullopt;
}

// The next piece as DOS text-mode reading takes it with a 128-byte buffer:
// at most 127 characters, a CR LF pair read as the one line feed. The piece
// keeps its bytes, so that a line the panel does not rewrite comes out as it
// went in.
std::string_view next_piece(std::string_view text, std::size_t& at) {
    const std::size_t start = at;
    for (std::size_t chars = 0; at < text.size() && chars < max_piece_chars; ++chars) {
        const bool pair = text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n';
        at += pair ? 2 : 1;
        if (text[at - 1] == '\n')
            break;
    }
    return text.substr(start, at - start);
}

// A piece that filled the buffer without reaching its line end: the next
// piece goes on with the same line.
bool is_full(std::string_view piece) {
    return !piece.ends_with('\n') && piece.size() >= max_piece_chars;
}

std::string_view line_end_of(std::string_view piece) {
    if (piece.ends_with("\r\n"))
        return "\r\n";
    return piece.ends_with('\n') ? "\n" : "";
}

// The line end the file uses, that of its first line; CR LF, as a DOS text
// file has, when it has none.
std::string_view file_line_end(std::string_view text) {
    const std::size_t line_feed = text.find('\n');
    if (line_feed == std::string_view::npos)
        return "\r\n";
    return line_feed > 0 && text[line_feed - 1] == '\r' ? "\r\n" : "\n";
}

// "key=value" and the line end.
std::string key_line(std::size_t key, const ButtonMapping& mapping, std::int16_t sensitivity,
                     std::string_view line_end) {
    const std::string value =
        key < button_count ? button_mask_text(mapping.numbers[key]) : std::to_string(sensitivity);
    return std::string(key_names[key]) + "=" + value + std::string(line_end);
}

// The last line of a text that ends with a line feed.
std::string_view last_line(std::string_view text) {
    const std::size_t before =
        text.size() < 2 ? std::string_view::npos : text.rfind('\n', text.size() - 2);
    return text.substr(before == std::string_view::npos ? 0 : before + 1);
}

// A file without the section gets it at its end, after a blank line so
// that it does not run on from a section above it.
void append_section(std::string& out, std::string_view line_end) {
    if (!out.empty()) {
        if (!out.ends_with('\n'))
            out += line_end;
        if (!is_blank(last_line(out)))
            out += line_end;
    }
    out += section_header;
    out += line_end;
}

}  // namespace

std::optional<std::string> driver_settings_path() {
    const std::optional<std::string> directory = platform::dos::get_env("CMOUSE");
    if (!directory)
        return std::nullopt;
    std::string path = *directory + "\\" + std::string(file_name);
    if (path.size() > max_settings_path_chars)
        return std::nullopt;
    return path;
}

std::string button_mask_text(std::uint16_t number) {
    const unsigned long mask = number < 32 ? 1ul << number : 0;
    std::string text(8, '0');
    for (std::size_t bit = 0; bit < 8; ++bit)
        if ((mask >> bit) & 1u)
            text[7 - bit] = '1';
    return text;
}

std::string rewritten_driver_settings(std::string_view old_contents, const ButtonMapping& mapping,
                                      std::int16_t sensitivity) {
    enum class Phase { before_section, in_section, after_section };
    const std::string_view line_end = file_line_end(old_contents);
    std::string out;
    Phase phase = Phase::before_section;
    std::array<bool, key_count> seen{};
    std::optional<std::size_t> insert_at;  // where the keys the section lacks go
    std::string_view piece;
    for (std::size_t at = 0; at < old_contents.size();) {
        piece = next_piece(old_contents, at);
        if (phase == Phase::in_section && is_blank(piece)) {
            phase = Phase::after_section;
            if (!insert_at)
                insert_at = out.size();
        }
        const std::optional<std::size_t> key =
            phase == Phase::in_section ? key_of(piece) : std::nullopt;
        if (key) {
            seen[*key] = true;
            const std::string_view own_end = line_end_of(piece);
            out += key_line(*key, mapping, sensitivity, own_end.empty() ? line_end : own_end);
        } else {
            out += piece;
        }
        if (phase == Phase::before_section && piece.starts_with(section_header))
            phase = Phase::in_section;
        // The first line start after the header takes the added keys.
        if (phase == Phase::in_section && !insert_at && out.ends_with('\n'))
            insert_at = out.size();
    }
    if (phase == Phase::before_section) {
        append_section(out, line_end);
        insert_at = out.size();
    } else if (!insert_at) {
        // The header's line runs to the end of the file. After a full piece
        // the keys start the next piece; otherwise a line end comes first.
        if (!is_full(piece))
            out += line_end;
        insert_at = out.size();
    }
    std::string added;
    for (std::size_t key = 0; key < key_count; ++key)
        if (!seen[key])
            added += key_line(key, mapping, sensitivity, line_end);
    out.insert(*insert_at, added);
    return out;
}

std::optional<platform::dos::FileFailure> write_driver_settings(const ButtonMapping& mapping,
                                                                std::int16_t sensitivity) {
    namespace dos = platform::dos;
    const std::optional<std::string> cmouse = dos::get_env("CMOUSE");
    if (!cmouse)
        return dos::FileFailure{std::string(file_name), "CMOUSE is not set"};
    const std::optional<std::string> path = driver_settings_path();
    if (!path)
        return dos::FileFailure{*cmouse + "\\" + std::string(file_name),
                                "the path is longer than 127 characters"};
    std::string contents;
    if (dos::resolve(*path)) {
        std::optional<dos::File> file = dos::File::open(*path, dos::File::Mode::read);
        if (!file)
            return dos::FileFailure{*path, dos::open_failure_reason(*path)};
        const std::optional<std::string> old_contents = file->read_all();
        if (!old_contents || !file->close())
            return dos::FileFailure{*path, "reading it failed"};
        contents = *old_contents;
    } else if (cmouse->empty()) {
        // A new file would land in the root of the current drive.
        return dos::FileFailure{std::string(file_name), "CMOUSE is not set"};
    }
    const std::string rewritten = rewritten_driver_settings(contents, mapping, sensitivity);
    // A file that already holds these bytes is left as it is.
    if (dos::resolve(*path) && rewritten == contents)
        return std::nullopt;
    if (std::optional<std::string> reason = dos::replace_file_or_reason(*path, rewritten))
        return dos::FileFailure{*path, std::move(*reason)};
    return std::nullopt;
}

}  // namespace panel
