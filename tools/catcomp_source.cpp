/*
 * Turns the text of a catalogue source into a module tag, a language and a list of messages.
 * parse_source cuts the contents into lines and hands each to parse_line, which skips blank and
 * comment lines, stores the header items, or has parse_text or parse_words decode a message. The
 * helpers return false with a text in `error`; parse_source adds the line number and stops there.
 * Header lines may stand anywhere, since their presence is checked after the last line.
 */
#include "tools/catcomp_source.h"

#include <cstdlib>
#include <sstream>

#include "base/text.h"

namespace catcomp {
namespace {

using base::hex_digit;

// Parses a quoted text starting at `at`; the rest of the line must be empty.
bool parse_text(const std::string& line, std::size_t at, std::string& text, std::string& error) {
    if (at >= line.size() || line[at] != '"') {
        error = "expected a quoted text or 'words'";
        return false;
    }
    for (std::size_t i = at + 1; i < line.size(); ++i) {
        char c = line[i];
        if (c == '"') {
            // A '\r' may follow the quote because parse_source splits on '\n' alone, which leaves
            // one at the end of each line of a CRLF file.
            if (line.find_first_not_of(" \t\r", i + 1) != std::string::npos) {
                error = "text after the closing quote";
                return false;
            }
            return true;
        }
        if (c != '\\') {
            text += c;
            continue;
        }
        // A backslash at the very end of the line leaves the loop and is reported as a missing
        // closing quote.
        if (++i >= line.size())
            break;
        switch (line[i]) {
            case 'n':
                text += '\n';
                break;
            case 't':
                text += '\t';
                break;
            case 'r':
                text += '\r';
                break;
            case '\\':
                text += '\\';
                break;
            case '"':
                text += '"';
                break;
            case 'x': {
                // Each digit's position is checked before it is read, with -1 for a missing one.
                // For \x1B, high is 1 and low is 11, giving 27; `i` then moves to the last digit
                // and the loop steps past it.
                int high = i + 1 < line.size() ? hex_digit(line[i + 1]) : -1;
                int low = i + 2 < line.size() ? hex_digit(line[i + 2]) : -1;
                if (high < 0 || low < 0) {
                    error = "\\x needs two hex digits";
                    return false;
                }
                text += static_cast<char>(high * 16 + low);
                i += 2;
                break;
            }
            default:
                error = std::string("unknown escape \\") + line[i];
                return false;
        }
    }
    error = "missing closing quote";
    return false;
}

bool parse_words(std::istringstream& rest, std::string& content, std::string& error) {
    std::string word;
    while (rest >> word) {
        char* end = nullptr;
        // Base 0 takes decimal, 0x hexadecimal and, after a leading 0, octal: "010" is 8 here.
        unsigned long value = std::strtoul(word.c_str(), &end, 0);
        if (*end != '\0' || value > 0xFFFF) {
            error = "'" + word + "' is not a 16-bit number";
            return false;
        }
        // The low byte goes first: 0x1234 adds 0x34, then 0x12.
        content += static_cast<char>(value & 0xFF);
        content += static_cast<char>((value >> 8) & 0xFF);
    }
    return true;
}

bool parse_line(const std::string& line, Source& source, std::string& error) {
    std::istringstream in(line);
    std::string first;
    if (!(in >> first) || first[0] == '#')
        return true;
    if (first == "module" || first == "language") {
        // Takes one word and ignores what follows it. A later line of the same kind replaces the
        // earlier value.
        std::string value;
        in >> value;
        (first == "module" ? source.module_tag : source.language) = value;
        return true;
    }
    char* end = nullptr;
    // Base 10 is fixed, so "010" is message 10. A number too big for the type comes back as its
    // maximum and fails the range check.
    unsigned long id = std::strtoul(first.c_str(), &end, 10);
    if (*end != '\0' || id == 0 || id > 0x7FFF) {
        error = "'" + first + "' is not a message number from 1 to 32767";
        return false;
    }
    catalogue::SourceMessage message;
    message.id = static_cast<std::uint16_t>(id);
    // The text is taken from the raw line, because reading it through the stream would lose its
    // spacing. If nothing follows the number, `at` is npos and parse_text reports the missing
    // text.
    std::size_t after_number = line.find(first) + first.size();
    std::size_t at = line.find_first_not_of(" \t", after_number);
    std::string keyword;
    in >> keyword;
    if (keyword == "words") {
        if (!parse_words(in, message.content, error))
            return false;
    } else if (!parse_text(line, at, message.content, error)) {
        return false;
    }
    source.messages.push_back(std::move(message));
    return true;
}

}  // namespace

std::optional<SourceError> parse_source(std::string_view contents, Source& source) {
    int number = 0;
    while (!contents.empty()) {
        // A last line without '\n' gives npos, so substr takes all that remains and the line is
        // still parsed.
        const std::size_t end = contents.find('\n');
        const std::string line(contents.substr(0, end));
        contents.remove_prefix(end == std::string_view::npos ? contents.size() : end + 1);
        ++number;
        std::string error;
        if (!parse_line(line, source, error))
            return SourceError{number, error};
    }
    if (source.module_tag.empty() || source.language.empty())
        return SourceError{0, "needs a 'module' and a 'language' line"};
    return std::nullopt;
}

}  // namespace catcomp
