// Rewrites arbitrary text as padcp's OK rewrites mousedrv.ini. The first
// three bytes choose the settings (two bits a button, then the sensitivity),
// the rest is the file. A second rewrite with the same settings changes
// nothing; the lines before the [VorlanStriker] section and from the blank
// line that ends it come out byte for byte (a file without the section only
// gains at its end); and where every line fits one 127-character piece, the
// driver then loads exactly these settings and the language stays.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/text.h"
#include "catalogue/catalogue.h"
#include "panel/driver_settings_file.h"
#include "platform/machine/resident_driver.h"
#include "tests/common/fuzz_input.h"

namespace {

constexpr std::size_t piece_chars = 127;

// The next piece as DOS text-mode reading takes it: at most 127 characters,
// a CR LF pair read as one line feed, a carriage return without a line feed
// after it ending its line too; the piece keeps its bytes.
std::string_view next_piece(std::string_view text, std::size_t& at) {
    const std::size_t start = at;
    for (std::size_t chars = 0; at < text.size() && chars < piece_chars; ++chars) {
        const char c = text[at];
        const bool pair = c == '\r' && at + 1 < text.size() && text[at + 1] == '\n';
        at += pair ? 2 : 1;
        if (c == '\n' || c == '\r')
            break;
    }
    return text.substr(start, at - start);
}

// Where the section's header piece starts and where the blank piece that ends
// it starts (npos: none).
struct SectionBounds {
    std::size_t header = std::string_view::npos;
    std::size_t closing_blank = std::string_view::npos;
};

SectionBounds section_bounds(std::string_view text) {
    SectionBounds bounds;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t start = at;
        const std::string_view piece = next_piece(text, at);
        if (bounds.header == std::string_view::npos) {
            if (piece.starts_with("[VorlanStriker]"))
                bounds.header = start;
        } else if (base::trim_blanks(piece).empty()) {
            bounds.closing_blank = start;
            break;
        }
    }
    return bounds;
}

// Every line, its line end included, shorter than a piece, and no NUL, which
// a line reader takes for the end of its line.
bool plain(std::string_view text) {
    if (text.find('\0') != std::string_view::npos)
        return false;
    for (const std::string& line : split_at(text, '\n')) {
        if (line.size() + 1 > piece_chars)
            return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3)
        return 0;
    panel::ButtonMapping mapping;
    for (std::size_t button = 0; button < panel::button_count; ++button)
        mapping.numbers[button] = static_cast<std::uint16_t>((data[0] >> (2 * button)) & 3u);
    const auto sensitivity = static_cast<std::int16_t>((data[1] | data[2] << 8) % 401);
    const std::string_view text = fuzz_text(data + 3, size - 3);

    const std::string once = panel::rewritten_driver_settings(text, mapping, sensitivity);
    check(panel::rewritten_driver_settings(once, mapping, sensitivity) == once);

    const SectionBounds bounds = section_bounds(text);
    if (bounds.header == std::string_view::npos) {
        check(once.starts_with(text));
    } else {
        check(once.starts_with(text.substr(0, bounds.header)));
        if (bounds.closing_blank != std::string_view::npos)
            check(once.ends_with(text.substr(bounds.closing_blank)));
    }

    if (plain(text)) {
        const platform::mousedrv::DriverSettings loaded =
            platform::mousedrv::driver_settings_from_text(once);
        check(loaded.sensitivity == static_cast<std::uint16_t>(sensitivity));
        for (std::size_t button = 0; button < panel::button_count; ++button)
            check(loaded.button_bits[button] == 1u << mapping.numbers[button]);
        check(catalogue::language_id_from_text(once) == catalogue::language_id_from_text(text));
    }
    return 0;
}
