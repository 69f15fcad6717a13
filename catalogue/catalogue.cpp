#include "catalogue/catalogue.h"

#include <cstdio>
#include <optional>
#include <vector>

#include "base/text.h"
#include "catalogue/catalogue_block.h"
#include "platform/dos/console_charset.h"
#include "platform/dos/dos_files.h"
#include "platform/link/read_file.h"
#include "platform/program_end.h"

namespace catalogue {
namespace {

constexpr const char* no_message_text = "ERROR... No message found!";
constexpr std::size_t language_id_chars = 3;
constexpr std::size_t settings_piece_chars = 79;

// The program's catalogue, from load_catalogue until free_catalogue.
std::optional<OwnedBlock> loaded;

using base::equals_ignoring_case;

// Length of the directory part, up to and including its last separator
// (or the drive's colon).
std::size_t directory_length(std::string_view path) {
    std::size_t split = path.find_last_of("\\/:");
    return split == std::string_view::npos ? 0 : split + 1;
}

// The extension follows the file name's last '.', unless that '.' begins the
// name. Only the last component is looked at: a '.' in a directory name
// starts no extension.
std::optional<std::size_t> extension_dot(std::string_view path) {
    std::size_t name_start = directory_length(path);
    std::size_t dot = path.rfind('.');
    if (dot == std::string_view::npos || dot <= name_start)
        return std::nullopt;
    return dot;
}

std::string_view extension_of(std::string_view path) {
    auto dot = extension_dot(path);
    return dot ? path.substr(*dot + 1) : std::string_view{};
}

std::string without_extension(std::string_view path) {
    auto dot = extension_dot(path);
    return std::string(dot ? path.substr(0, *dot) : path);
}

bool is_ordinary_file(const std::string& path) {
    return !platform::dos::find_files(path).empty();
}

}  // namespace

std::vector<std::string> catalogue_candidates(std::string_view program_path,
                                              std::string_view language) {
    std::vector<std::string> candidates;
    std::string program(program_path);
    if (is_ordinary_file(program))
        candidates.push_back(program);
    std::string stem = without_extension(program_path);
    std::string language_file = language.empty() ? stem : stem + "." + std::string(language);
    if (language_file != program && is_ordinary_file(language_file))
        candidates.push_back(language_file);
    // Other files of the program's base name. Besides "EXE" and the language
    // code, the program's own extension is passed over: on this host programs
    // have none, and the program file itself was already read.
    std::string pattern = stem + ".*";
    std::string directory = pattern.substr(0, directory_length(pattern));
    std::string_view own_extension = extension_of(program_path);
    for (const auto& found : platform::dos::find_files(pattern)) {
        std::string path = directory + found.name;
        std::string_view extension = extension_of(path);
        if (equals_ignoring_case(extension, "EXE") || equals_ignoring_case(extension, language) ||
            equals_ignoring_case(extension, own_extension))
            continue;
        candidates.push_back(path);
    }
    return candidates;
}

namespace {

// The code of the first piece that starts with "LanguageID=": at most three
// characters after it, up to the line end. The file is read as a stream in
// pieces of at most 79 characters, as fgets with an 80-byte buffer gives
// them, except that a carriage return without a line feed after it ends a
// line too, as the driver and the panel read the file. A NUL ends the
// piece's text, as it ends the string fgets fills.
std::string language_id_in(platform::dos::ByteSource& source) {
    constexpr std::string_view key = "LanguageID=";
    platform::dos::LinePieces pieces(source, settings_piece_chars,
                                     base::LineEnds::line_feed_or_carriage_return);
    while (const std::optional<std::string_view> piece = pieces.next()) {
        const std::string_view text = piece->substr(0, piece->find('\0'));
        if (!text.starts_with(key))
            continue;
        const std::string_view code = text.substr(key.size(), language_id_chars);
        // Text mode on DOS drops the CR of a CR LF line end; so do we.
        return std::string(code.substr(0, code.find_first_of("\r\n")));
    }
    return "";
}

}  // namespace

std::string read_language_id() {
    std::string path = platform::dos::get_env("CMOUSE").value_or("") + "\\mousedrv.ini";
    std::optional<platform::files::FileReader> file = platform::files::FileReader::open(path);
    return file ? language_id_in(*file) : "";
}

std::string language_id_from_text(std::string_view contents) {
    platform::dos::TextSource source(contents);
    return language_id_in(source);
}

bool load_catalogue(std::string_view program_path, std::string_view language) {
    free_catalogue();
    BlockChooser chooser(language, platform::dos::country_info());
    for (const auto& candidate : catalogue_candidates(program_path, language)) {
        auto file = platform::files::FileReader::open(candidate);
        if (!file)
            continue;
        FileSource source(*file);
        ReadOutcome outcome =
            read_blocks(source, [&](OwnedBlock block) { return chooser.offer(std::move(block)); });
        if (outcome != ReadOutcome::file_done)
            break;
    }
    loaded = chooser.take();
    return loaded.has_value();
}

MessageEntry message_entry(std::uint16_t id) {
    if (id >= first_error_id) {
        return {no_message_text,
                static_cast<std::uint8_t>(std::string_view(no_message_text).size())};
    }
    if (!loaded)
        return {"", 0};
    auto content = find_message(loaded->view(), id);
    if (!content)
        return {"", 0};
    // The guard NUL after the block ends even a damaged entry's text.
    return {reinterpret_cast<const char*>(content->data()),
            static_cast<std::uint8_t>(content->size())};
}

const char* message_text(std::uint16_t id) {
    return message_entry(id).text;
}

void free_catalogue() {
    loaded.reset();
}

LoadedCatalogue::LoadedCatalogue() : free_at_end_(&free_catalogue) {}

LoadedCatalogue::~LoadedCatalogue() {
    // A handle moved from holds no step and frees nothing.
    if (free_at_end_.registered()) {
        free_at_end_.release();
        free_catalogue();
    }
}

std::optional<LoadedCatalogue> start_catalogue(std::string_view program_path) {
    std::string language = read_language_id();
    if (load_catalogue(program_path, language))
        return std::optional<LoadedCatalogue>(std::in_place);
    std::fputs("ERROR: Language file not found, reinstall the software", stdout);
    std::fflush(stdout);
    return std::nullopt;
}

std::string console_text(std::string_view text) {
    return platform::dos::console_text(text, platform::dos::country_info().code_page);
}

std::string console_text(std::uint16_t id) {
    return console_text(std::string_view(message_text(id)));
}

std::string fill_text(std::string_view format, std::string_view value) {
    std::string out;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '%' && i + 1 < format.size()) {
            if (format[i + 1] == 's') {
                out += value;
                ++i;
                continue;
            }
            if (format[i + 1] == '%') {
                out += '%';
                ++i;
                continue;
            }
        }
        out += format[i];
    }
    return out;
}

}  // namespace catalogue
