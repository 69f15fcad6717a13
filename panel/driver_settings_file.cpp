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
    for (std::size_t key = 0; key < key_count; ++key)
        if (piece.starts_with(key_names[key]))
            return key;
    return std::nullopt;
}

// The next piece as DOS text-mode reading takes it with a 128-byte buffer:
// at most 127 characters, a CR LF pair read as the one line feed; a carriage
// return that no line feed follows ends its line too, as the driver and the
// language choice read the file. The piece keeps its bytes, so that a line
// the panel does not rewrite comes out as it went in.
std::string_view next_piece(std::string_view text, std::size_t& at) {
    const std::size_t start = at;
    for (std::size_t chars = 0; at < text.size() && chars < max_piece_chars; ++chars) {
        const char c = text[at];
        const bool pair = c == '\r' && at + 1 < text.size() && text[at + 1] == '\n';
        at += pair ? 2 : 1;
        if (c == '\n' || c == '\r')
            break;
    }
    return text.substr(start, at - start);
}

// The pieces of a source read as a stream: the window holds the longest
// piece, every character of it a CR LF pair, and the byte after it.
class Pieces {
  public:
    explicit Pieces(platform::dos::ByteSource& source) : ahead_(source, 2 * max_piece_chars + 1) {}
    // The next piece, valid until the next call; nullopt at the end.
    std::optional<std::string_view> next() {
        const std::string_view window = ahead_.window();
        if (window.empty())
            return std::nullopt;
        std::size_t at = 0;
        const std::string_view piece = next_piece(window, at);
        following_ = at < window.size() ? std::optional<char>(window[at]) : std::nullopt;
        ahead_.skip(at);
        return piece;
    }
    // The byte after the piece last given; nullopt at the end.
    std::optional<char> following() const { return following_; }
    bool failed() const { return ahead_.failed(); }

  private:
    platform::dos::ReadAhead ahead_;
    std::optional<char> following_;
};

// A piece ends its line in a line feed or a carriage return: a piece never
// splits a CR LF.
bool ends_line(std::string_view piece) {
    return piece.ends_with('\n') || piece.ends_with('\r');
}

// A piece that filled the buffer without reaching its line end: the next
// piece goes on with the same line.
bool is_full(std::string_view piece) {
    return !ends_line(piece) && piece.size() >= max_piece_chars;
}

std::string_view line_end_of(std::string_view piece) {
    if (piece.ends_with("\r\n"))
        return "\r\n";
    if (piece.ends_with('\n'))
        return "\n";
    return piece.ends_with('\r') ? "\r" : "";
}

// The language choice reads the file in pieces of 79 bytes, each of which
// counts as a line for its "LanguageID=".
constexpr std::size_t language_piece_chars = 79;
constexpr std::string_view language_key = "LanguageID=";

// The end of a key piece, `line_bytes` into its line, from the first place
// where the language choice starts a piece with "LanguageID="; empty when
// there is none. A rewrite keeps it as a line of its own after the key's
// line, so that the language stays. Only a piece that ends its line (or the
// file) keeps one, so that the pieces of a longer line stay where they were.
std::string_view language_in(std::string_view piece, std::size_t line_bytes) {
    if (is_full(piece))
        return {};
    for (std::size_t at = language_piece_chars - line_bytes % language_piece_chars;
         at < piece.size(); at += language_piece_chars)
        if (piece.substr(at).starts_with(language_key))
            return piece.substr(at);
    return {};
}

// `line_end` for a line the panel writes before `next`, the byte that
// follows it: CR LF where a lone carriage return and that line feed would
// read as one CR LF, so that the line after stays a line of its own.
std::string_view line_end_before(std::string_view line_end, std::optional<char> next) {
    return line_end == "\r" && next == '\n' ? "\r\n" : line_end;
}

// "key=value" and the line end.
std::string key_line(std::size_t key, const ButtonMapping& mapping, std::int16_t sensitivity,
                     std::string_view line_end) {
    const std::string value =
        key < button_count ? button_mask_text(mapping.numbers[key]) : std::to_string(sensitivity);
    return std::string(key_names[key]) + "=" + value + std::string(line_end);
}

// What a rewrite needs to know of the whole file before it writes: the line
// end the file uses (that of its first line; CR LF, as a DOS text file has,
// when it has none) and the keys its section holds.
struct FileShape {
    std::string_view line_end = "\r\n";
    std::array<bool, key_count> seen{};
};

// Passes the rewrite's parts on, keeping what the rules look back at: the
// last byte, and whether the last line ended was blank. A carriage return
// ends a line unless a line feed follows it.
template <typename Put>
class Output {
  public:
    explicit Output(Put& put) : put_(put) {}
    void operator()(std::string_view text) {
        if (text.empty())
            return;
        put_(text);
        for (const char c : text) take(c);
        empty_ = false;
    }
    bool empty() const { return empty_; }
    bool ends_line() const { return last_ == '\n' || last_ == '\r'; }
    // Whether the last line, which ends with a line end, is blank.
    bool last_line_blank() const { return last_ == '\r' ? line_blank_ : ended_line_blank_; }
    // `line_end`, or a carriage return where its line feed would make one
    // CR LF of the carriage return that ends what was given.
    std::string_view line_end_after(std::string_view line_end) const {
        return last_ == '\r' && line_end.starts_with('\n') ? "\r" : line_end;
    }

  private:
    void take(char c) {
        if (last_ == '\r' && c != '\n')
            end_line();
        if (c == '\n')
            end_line();
        else if (!is_blank(std::string_view(&c, 1)))
            line_blank_ = false;
        last_ = c;
    }
    void end_line() {
        ended_line_blank_ = line_blank_;
        line_blank_ = true;
    }

    Put& put_;
    bool empty_ = true;
    char last_ = '\0';
    bool line_blank_ = true;
    bool ended_line_blank_ = false;
};

// A file without the section gets it at its end, after a blank line so
// that it does not run on from a section above it.
template <typename Put>
void append_section(Output<Put>& out, std::string_view line_end) {
    if (!out.empty()) {
        if (!out.ends_line())
            out(line_end);
        if (!out.last_line_blank())
            out(out.line_end_after(line_end));
    }
    out(section_header);
    out(line_end);
}

// The rewrite of the file read from `source`, given to `put` a part at a
// time, for a file of `shape`; the shape of the file read is given back,
// or nullopt when reading failed part way. With a shape that is not the
// file's (a first pass learning it), only the shape given back is of use.
template <typename Put>
std::optional<FileShape> rewrite(platform::dos::ByteSource& source, const FileShape& shape,
                                 const ButtonMapping& mapping, std::int16_t sensitivity, Put put) {
    enum class Phase { before_section, in_section, after_section };
    Output<Put> out(put);
    FileShape found;
    bool line_end_found = false;
    Phase phase = Phase::before_section;
    bool inserted = false;  // the keys the section lacks are in place
    // The added keys, before the byte `next`.
    const auto insert_added = [&](std::optional<char> next) {
        inserted = true;
        std::size_t last = key_count;
        for (std::size_t key = 0; key < key_count; ++key)
            if (!shape.seen[key])
                last = key;
        for (std::size_t key = 0; key < key_count; ++key)
            if (!shape.seen[key])
                out(key_line(key, mapping, sensitivity,
                             key == last ? line_end_before(shape.line_end, next) : shape.line_end));
    };
    Pieces pieces(source);
    bool last_full = false;
    std::size_t line_bytes = 0;  // of the piece's line before it
    while (const std::optional<std::string_view> piece = pieces.next()) {
        if (!line_end_found && ends_line(*piece)) {
            line_end_found = true;
            found.line_end = line_end_of(*piece);
        }
        if (phase == Phase::in_section && is_blank(*piece)) {
            phase = Phase::after_section;
            if (!inserted)
                insert_added(piece->front());
        }
        const std::optional<std::size_t> key =
            phase == Phase::in_section ? key_of(*piece) : std::nullopt;
        if (key) {
            found.seen[*key] = true;
            const std::string_view own_end = line_end_of(*piece);
            const std::string_view language = language_in(*piece, line_bytes);
            const std::optional<char> next =
                language.empty() ? pieces.following() : std::optional<char>(language.front());
            out(key_line(*key, mapping, sensitivity,
                         own_end.empty() ? line_end_before(shape.line_end, next) : own_end));
            out(language);
        } else {
            out(*piece);
        }
        if (phase == Phase::before_section && piece->starts_with(section_header))
            phase = Phase::in_section;
        // The first line start after the header takes the added keys.
        if (phase == Phase::in_section && !inserted && out.ends_line())
            insert_added(pieces.following());
        last_full = is_full(*piece);
        line_bytes = ends_line(*piece) ? 0 : line_bytes + piece->size();
    }
    if (pieces.failed())
        return std::nullopt;
    if (phase == Phase::before_section) {
        append_section(out, shape.line_end);
        insert_added(std::nullopt);
    } else if (!inserted) {
        // The header's line runs to the end of the file. After a full piece
        // the keys start the next piece; otherwise a line end comes first.
        if (!last_full)
            out(shape.line_end);
        insert_added(std::nullopt);
    }
    return found;
}

// The shape of the file read from `source`: a first pass that writes
// nothing.
std::optional<FileShape> shape_of(platform::dos::ByteSource& source) {
    const auto ignore = [](std::string_view) {};
    return rewrite(source, FileShape{}, ButtonMapping{}, 0, ignore);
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
    platform::dos::TextSource first(old_contents);
    const std::optional<FileShape> shape = shape_of(first);
    platform::dos::TextSource second(old_contents);
    std::string out;
    const auto append = [&](std::string_view text) { out += text; };
    rewrite(second, *shape, mapping, sensitivity, append);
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
    if (!dos::resolve(*path)) {
        if (cmouse->empty()) {
            // A new file would land in the root of the current drive.
            return dos::FileFailure{std::string(file_name), "CMOUSE is not set"};
        }
        const std::string contents = rewritten_driver_settings("", mapping, sensitivity);
        if (std::optional<std::string> reason = dos::replace_file_or_reason(*path, contents))
            return dos::FileFailure{*path, std::move(*reason)};
        return std::nullopt;
    }
    dos::FileFault fault{};
    std::optional<dos::File> file = dos::File::open(*path, dos::File::Mode::read, fault);
    if (!file)
        return dos::FileFailure{*path, dos::fault_reason(fault, *path)};
    // The file is read as a stream: once for its shape, then as
    // rewrite_file_or_reason reads it (a file that already holds these
    // bytes is left as it is).
    const std::optional<FileShape> shape = shape_of(*file);
    if (!shape)
        return dos::FileFailure{*path, "reading it failed"};
    const auto write = [&](dos::File& source, const dos::PutPart& put) {
        return rewrite(source, *shape, mapping, sensitivity, put).has_value();
    };
    if (std::optional<std::string> reason = dos::rewrite_file_or_reason(*path, *file, write))
        return dos::FileFailure{*path, std::move(*reason)};
    return std::nullopt;
}

}  // namespace panel
