#include "platform/joystick/controller_profile.h"

#include "base/text.h"
#include "platform/dos/dos_files.h"

namespace platform::joystick {
namespace {

namespace dos = platform::dos;

constexpr std::string_view file_name = "mousedrv.ini";
// As the driver's section reader takes them.
constexpr std::size_t piece_chars = 127;

// A piece that ends its line: at a line feed, or at a carriage return that
// no line feed follows (a full piece may end between the two).
bool ends_line(std::string_view piece, std::optional<char> following) {
    return piece.ends_with('\n') || (piece.ends_with('\r') && following != '\n');
}

std::string_view line_end_of(std::string_view piece, bool after_carriage_return) {
    if (piece.ends_with("\r\n") || (piece == "\n" && after_carriage_return))
        return "\r\n";
    return piece.ends_with('\n') ? "\n" : "\r";
}

bool is_blank(std::string_view piece) {
    return base::trim_blanks(piece).empty();
}

// A line that heads a section of its own.
bool is_section_header(std::string_view piece) {
    const std::string_view text = base::trim_blanks(piece);
    return !text.empty() && text.front() == '[';
}

// What the rewrite keeps of the lines it has passed on, for the end: how
// the last one ended and whether it was blank.
struct PassedLines {
    bool any = false;
    bool last_ended = true;  // the last piece ended its line
    bool line_blank = true;  // the line going on, so far
    bool last_line_blank = false;

    void passed(std::string_view piece, bool ended) {
        any = true;
        line_blank = line_blank && is_blank(piece);
        last_ended = ended;
        if (ended) {
            last_line_blank = line_blank;
            line_blank = true;
        }
    }
    // Whether the last line, ended or not, is blank.
    bool ends_blank() const { return last_ended ? last_line_blank : line_blank; }
};

// What the rewrite gives out. The profile's last carriage return waits for
// the byte after it: before a line feed it is written as CR LF, so that the
// line feed stays a line end of its own.
class Output {
  public:
    explicit Output(const dos::PutPart& put) : put_(put) {}
    void operator()(std::string_view part) {
        if (part.empty())
            return;
        if (end_waits_)
            put_(part.front() == '\n' ? "\r\n" : "\r");
        end_waits_ = false;
        put_(part);
    }
    void profile(const Profile& profile, std::string_view line_end) {
        const std::vector<std::string> lines = profile_lines(profile);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            (*this)(lines[i]);
            if (i + 1 < lines.size() || line_end != "\r")
                (*this)(line_end);
            else
                end_waits_ = true;
        }
    }
    void end() {
        if (end_waits_)
            put_("\r");
        end_waits_ = false;
    }

  private:
    const dos::PutPart& put_;
    bool end_waits_ = false;
};

}  // namespace

std::string profile_section_name(std::string_view guid, int instance) {
    std::string name = "[HostJoystick:" + base::lower(guid);
    if (instance > 1)
        name += "/" + std::to_string(instance);
    return name + "]";
}

int profile_instance(const std::vector<std::string>& guids, std::size_t position) {
    int instance = 1;
    if (position >= guids.size())
        return instance;
    for (std::size_t i = 0; i < position; ++i)
        if (base::equals_ignoring_case(guids[i], guids[position]))
            ++instance;
    return instance;
}

std::vector<std::string> profile_lines(const Profile& profile) {
    // A name cannot break the comment's line.
    std::string name;
    for (const char c : profile.controller_name)
        name += static_cast<unsigned char>(c) < 0x20 ? ' ' : c;
    std::vector<std::string> lines = {profile.header, "; " + name};
    for (const auto& [key, value] : profile.keys) lines.push_back(key + "=" + value);
    return lines;
}

bool rewrite_with_profile(dos::ByteSource& source, const Profile& profile,
                          const dos::PutPart& put_part) {
    Output put(put_part);
    enum class Phase { before, replacing, after };
    Phase phase = Phase::before;
    std::string line_end;  // the first line's; "" until it ends
    bool after_carriage_return = false;
    bool at_line_start = true;
    bool dropping = false;  // the line going on belongs to the old profile
    PassedLines passed;
    dos::LinePieces pieces(source, piece_chars, base::LineEnds::line_feed_or_carriage_return);
    while (const std::optional<std::string_view> piece = pieces.next()) {
        const bool ended = ends_line(*piece, pieces.following());
        if (line_end.empty() && ended)
            line_end = line_end_of(*piece, after_carriage_return);
        after_carriage_return = piece->ends_with('\r');
        if (at_line_start) {
            if (phase == Phase::replacing && (is_blank(*piece) || is_section_header(*piece))) {
                phase = Phase::after;
                // The next section keeps a blank line between.
                if (!is_blank(*piece))
                    put(line_end);
            }
            dropping = phase == Phase::replacing;
            if (phase == Phase::before && piece->starts_with(profile.header)) {
                phase = Phase::replacing;
                dropping = true;
                put.profile(profile, line_end.empty() ? "\r\n" : line_end);
            }
        }
        if (!dropping) {
            put(*piece);
            passed.passed(*piece, ended);
        }
        at_line_start = ended;
    }
    if (pieces.failed())
        return false;
    if (phase != Phase::before) {
        put.end();
        return true;
    }
    if (line_end.empty())
        line_end = "\r\n";
    if (passed.any) {
        const bool blank = passed.ends_blank();
        if (!passed.last_ended)
            put(line_end);
        if (!blank)
            put(line_end);
    }
    put.profile(profile, line_end);
    put.end();
    return true;
}

std::string text_with_profile(std::string_view contents, const Profile& profile) {
    dos::TextSource source(contents);
    std::string out;
    rewrite_with_profile(source, profile, [&out](std::string_view part) { out += part; });
    return out;
}

std::optional<dos::FileFailure> write_profile(const Profile& profile) {
    const std::optional<std::string> cmouse = dos::get_env("CMOUSE");
    if (!cmouse || cmouse->empty())
        return dos::FileFailure{std::string(file_name), "CMOUSE is not set"};
    const std::string path = *cmouse + "\\" + std::string(file_name);
    if (!dos::resolve(path)) {
        if (std::optional<std::string> reason =
                dos::replace_file_or_reason(path, text_with_profile("", profile)))
            return dos::FileFailure{path, std::move(*reason)};
        return std::nullopt;
    }
    dos::FileFault fault{};
    std::optional<dos::File> file = dos::File::open(path, dos::File::Mode::read, fault);
    if (!file)
        return dos::FileFailure{path, dos::fault_reason(fault, path)};
    const auto rewrite = [&profile](dos::File& source, const dos::PutPart& put) {
        return rewrite_with_profile(source, profile, put);
    };
    if (std::optional<std::string> reason = dos::rewrite_file_or_reason(path, *file, rewrite))
        return dos::FileFailure{path, std::move(*reason)};
    return std::nullopt;
}

}  // namespace platform::joystick
