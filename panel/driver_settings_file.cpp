#include "panel/driver_settings_file.h"

#include <algorithm>
#include <array>

#include "base/text.h"
#include "platform/dos/dos_files.h"

namespace panel {
namespace {

constexpr std::string_view section_header = "[VorlanStriker]";
constexpr std::size_t max_piece_chars = 127;

// In the order they are tested; the first name a line starts with wins.
constexpr std::array<std::string_view, button_count> button_keys = {
    "6DButtonMapTrigger", "6DButtonMapTop", "6DButtonMapThumb", "6DButtonMapSmallTop"};
constexpr std::string_view sensitivity_key = "6DSensitivityYaw";

bool is_blank(std::string_view piece) {
    return base::trim_blanks(piece).empty();
}

// The line that replaces a key line, or nullopt when `piece` is none.
std::optional<std::string> key_line(std::string_view piece, const ButtonMapping& mapping,
                                    std::int16_t sensitivity) {
    for (std::size_t button = 0; button < button_keys.size(); ++button) {
        if (piece.starts_with(button_keys[button]))
            return std::string(button_keys[button]) + "=" +
                   button_mask_text(mapping.numbers[button]) + "\n";
    }
    if (piece.starts_with(sensitivity_key))
        return std::string(sensitivity_key) + "=" + std::to_string(sensitivity) + "\n";
    return std::nullopt;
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
    std::string path = *directory + "\\mousedrv.ini";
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
    std::string out;
    Phase phase = Phase::before_section;
    for (std::size_t at = 0; at < text.size();) {
        const std::string_view piece = base::next_line_piece(text, at, max_piece_chars);
        std::optional<std::string> replaced;
        switch (phase) {
            case Phase::before_section:
                if (piece.starts_with(section_header))
                    phase = Phase::in_section;
                break;
            case Phase::in_section:
                if (is_blank(piece))
                    phase = Phase::after_section;
                else
                    replaced = key_line(piece, mapping, sensitivity);
                break;
            case Phase::after_section:
                break;
        }
        append_text(out, replaced ? std::string_view(*replaced) : piece);
    }
    return out;
}

void write_driver_settings(const ButtonMapping& mapping, std::int16_t sensitivity) {
    const std::optional<std::string> path = driver_settings_path();
    if (!path)
        return;
    std::optional<platform::dos::File> file =
        platform::dos::File::open(*path, platform::dos::File::Mode::read);
    if (!file)
        return;
    const std::optional<std::string> contents = file->read_all();
    if (!contents || !file->close())
        return;
    platform::dos::replace_file(*path, rewritten_driver_settings(*contents, mapping, sensitivity));
}

}  // namespace panel
