// catcomp: compiles message catalogue sources into catalogue blocks.
//
//   catcomp -o <file> <source>...          writes the blocks to a language file
//   catcomp --attach <program> <source>... appends the blocks to a program,
//                                          replacing any blocks it carried
//
// Source format, one item a line; '#' starts a comment line:
//   module VSLA                 the program's four-character tag
//   language ENG                the language code, up to three letters
//   <number> "text"             a text message; \n \t \\ \" and \xHH escapes
//   <number> words <n> <n>...   a list of 16-bit words (the reserved lists)
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "base/text.h"
#include "catalogue/catalogue_block.h"

namespace {

struct Source {
    std::string module_tag;
    std::string language;
    std::vector<catalogue::SourceMessage> messages;
};

bool fail(const std::string& where, const std::string& what) {
    std::cerr << "catcomp: " << where << ": " << what << "\n";
    return false;
}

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
        if (++i >= line.size()) {
            break;
        }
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
        unsigned long value = std::strtoul(word.c_str(), &end, 0);
        if (*end != '\0' || value > 0xFFFF) {
            error = "'" + word + "' is not a 16-bit number";
            return false;
        }
        content += static_cast<char>(value & 0xFF);
        content += static_cast<char>((value >> 8) & 0xFF);
    }
    return true;
}

bool parse_line(const std::string& line, Source& source, std::string& error) {
    std::istringstream in(line);
    std::string first;
    if (!(in >> first) || first[0] == '#') {
        return true;
    }
    if (first == "module" || first == "language") {
        std::string value;
        in >> value;
        (first == "module" ? source.module_tag : source.language) = value;
        return true;
    }
    char* end = nullptr;
    unsigned long id = std::strtoul(first.c_str(), &end, 10);
    if (*end != '\0' || id == 0 || id > 0x7FFF) {
        error = "'" + first + "' is not a message number from 1 to 32767";
        return false;
    }
    catalogue::SourceMessage message;
    message.id = static_cast<std::uint16_t>(id);
    std::size_t after_number = line.find(first) + first.size();
    std::size_t at = line.find_first_not_of(" \t", after_number);
    std::string keyword;
    in >> keyword;
    if (keyword == "words") {
        if (!parse_words(in, message.content, error)) {
            return false;
        }
    } else if (!parse_text(line, at, message.content, error)) {
        return false;
    }
    source.messages.push_back(std::move(message));
    return true;
}

bool read_source(const std::string& path, Source& source) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return fail(path, "cannot open");
    }
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        std::string error;
        if (!parse_line(line, source, error)) {
            return fail(path + ":" + std::to_string(number), error);
        }
    }
    if (source.module_tag.empty() || source.language.empty()) {
        return fail(path, "needs a 'module' and a 'language' line");
    }
    return true;
}

bool compile(const std::vector<std::string>& paths, std::vector<std::uint8_t>& blocks) {
    for (const auto& path : paths) {
        Source source;
        if (!read_source(path, source)) {
            return false;
        }
        std::string error;
        auto block = catalogue::build_block(source.module_tag, source.language,
                                            std::move(source.messages), error);
        if (!block) {
            return fail(path, error);
        }
        blocks.insert(blocks.end(), block->begin(), block->end());
    }
    return true;
}

bool read_file(const std::string& path, std::vector<std::uint8_t>& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return fail(path, "cannot open");
    }
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

bool write_file(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    out.close();
    return out ? true : fail(path, "cannot write");
}

// The program's bytes up to the end of its load image, so that attaching
// twice leaves one set of blocks.
bool program_image(const std::string& path, std::vector<std::uint8_t>& image) {
    if (!read_file(path, image)) {
        return false;
    }
    catalogue::MemorySource source(image);
    auto end = catalogue::elf_image_end(source);
    if (!end) {
        return fail(path, "not an ELF program");
    }
    if (static_cast<std::uint64_t>(*end) < image.size()) {
        image.resize(static_cast<std::size_t>(*end));
    }
    return true;
}

int usage() {
    std::cerr << "usage: catcomp -o <file> <source>...\n"
                 "       catcomp --attach <program> <source>...\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() < 3 || (args[0] != "-o" && args[0] != "--attach")) {
        return usage();
    }
    std::vector<std::string> sources(args.begin() + 2, args.end());
    std::vector<std::uint8_t> blocks;
    if (!compile(sources, blocks)) {
        return 1;
    }
    if (args[0] == "-o") {
        return write_file(args[1], blocks) ? 0 : 1;
    }
    std::vector<std::uint8_t> program;
    if (!program_image(args[1], program)) {
        return 1;
    }
    program.insert(program.end(), blocks.begin(), blocks.end());
    return write_file(args[1], program) ? 0 : 1;
}
