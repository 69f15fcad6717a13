/*
 * Splits DOS path text into a DosPath and joins a drive number and components back into absolute
 * text. Parsing removes the drive first, so both separator flags and the components come from the
 * rest alone.
 */
#include "platform/dos/dos_path.h"

#include "base/text.h"

namespace platform::dos {
namespace {

bool is_separator(char c) {
    return c == '\\' || c == '/';
}

}  // namespace

std::optional<DosPath> parse_dos_path(std::string_view text) {
    if (text.empty())
        return std::nullopt;
    DosPath parsed;
    if (text.size() >= 2 && text[1] == ':') {
        const char letter = base::ascii_lower(text[0]);
        if (letter < 'a' || letter > 'z')
            return std::nullopt;
        // 'C' and 'c' both give 3.
        parsed.drive = letter - 'a' + 1;
        text.remove_prefix(2);
    }
    // For "C:" nothing is left, so both flags stay false; for "C:\" the single separator sets
    // both.
    parsed.absolute = !text.empty() && is_separator(text.front());
    parsed.trailing_separator = !text.empty() && is_separator(text.back());
    std::string component;
    for (char c : text) {
        if (is_separator(c)) {
            if (!component.empty())
                parsed.components.push_back(component);
            component.clear();
        } else {
            component += c;
        }
    }
    // The last component has no separator after it to store it: without this, "C:\GAMES\DOOM"
    // would lose DOOM.
    if (!component.empty())
        parsed.components.push_back(component);
    return parsed;
}

std::string dos_path_text(int drive, const std::vector<std::string>& components) {
    std::string text;
    text += static_cast<char>('A' + drive - 1);
    text += ":\\";
    for (std::size_t i = 0; i < components.size(); ++i) {
        if (i > 0)
            text += '\\';
        text += components[i];
    }
    return text;
}

}  // namespace platform::dos
