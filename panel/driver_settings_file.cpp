#include "panel/driver_settings_file.h"

#include <algorithm>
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
    for (std::size_t key = 0; key < key_count; ++key) {
        if (piece.starts_with(key_names[key]))
            return key;
    }
    return std::nullopt;
}

// "key=value" and a line end.
std::string key_line(std::size_t key, const ButtonMapping& mapping, std::int16_t sensitivity) {
    const std::string value =
        key < button_count ? button_mask_text(mapping.numbers[key]) : std::to_string(sensitivity);
    return std::string(key_names[key]) + "=" + value + "\n";
}

// The last line of a text that ends with a line feed.
std::string_view last_line(std::string_view text) {
    const std::size_t before =
        text.size() < 2 ? std::string_view::npos : text.rfind('\n', text.size() - 2);
    return text.substr(before == std::string_view::npos ? 0 : before + 1);
}

// A file without the section gets it at its end, after a blank line so
// that it does not run on from a section above it.
void append_section(std::string& out) {
    if (!out.empty()) {
        if (out.back() != '\n')
            out += '\n';
        if (!is_blank(last_line(out)))
            out += '\n';
    }
    out += section_header;
    out += '\n';
}

// Text-mode reading: CR LF becomes LF.
std::string without_carriage_returns(std::string_view contents) {
    std::string text;
    text.reserve(contents.size());
    for (std::size_t i = 0; i < contents.size(); ++i) {
        if (!(contents[i] == '\r' && i + 1 < contents.size() && contents[i + 1] == '\n'))
            text += contents[i];
    }
    return text;
}

// Text-mode writing: LF becomes CR LF.
void append_text(std::string& out, std::string_view piece) {
    for (char c : piece) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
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
    for (std::size_t bit = 0; bit < 8; ++bit) {
        if ((mask >> bit) & 1u)
            text[7 - bit] = '1';
    }
    return text;
}

std::string rewritten_driver_settings(std::string_view old_contents, const ButtonMapping& mapping,
                                      std::int16_t sensitivity) {
    enum class Phase { before_section, in_section, after_section };
    const std::string text = without_carriage_returns(old_contents);
    std::string out;  // in text mode: line ends as LF until the end
    Phase phase = Phase::before_section;
    std::array<bool, key_count> seen{};
    std::optional<std::size_t> insert_at;  // where the keys the section lacks go
    std::string_view piece;
    for (std::size_t at = 0; at < text.size();) {
        piece = base::next_line_piece(text, at, max_piece_chars);
        if (phase == Phase::in_section && is_blank(piece)) {
            phase = Phase::after_section;
            if (!insert_at)
                insert_at = out.size();
        }
        const std::optional<std::size_t> key =
            phase == Phase::in_section ? key_of(piece) : std::nullopt;
        if (key) {
            seen[*key] = true;
            out += key_line(*key, mapping, sensitivity);
        } else {
            out += piece;
        }
        if (phase == Phase::before_section && piece.starts_with(section_header))
            phase = Phase::in_section;
        // The first line start after the header takes the added keys.
        if (phase == Phase::in_section && !insert_at && out.back() == '\n')
            insert_at = out.size();
    }
    if (phase == Phase::before_section) {
        append_section(out);
        insert_at = out.size();
    } else if (!insert_at) {
        // The header's line runs to the end of the file. After a piece of
        // full length the keys start the next piece; otherwise a line end
        // comes first.
        if (piece.size() < max_piece_chars)
            out += '\n';
        insert_at = out.size();
    }
    std::string added;
    for (std::size_t key = 0; key < key_count; ++key) {
        if (!seen[key])
            added += key_line(key, mapping, sensitivity);
    }
    out.insert(*insert_at, added);
    std::string dos_text;
    append_text(dos_text, out);
    return dos_text;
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
    if (std::optional<std::string> reason = dos::replace_file_or_reason(
            *path, rewritten_driver_settings(contents, mapping, sensitivity)))
        return dos::FileFailure{*path, std::move(*reason)};
    return std::nullopt;
}

}  // namespace panel
