// The simulated device's reading as the commands and tools write it: one
// FIELD=N setting, as `mousedrv set` and the input scripts' `device` step
// take it, and the readings files of `mousedrv load --readings` and the game
// stand-in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/driver_protocol.h"
#include "platform/dos/byte_stream.h"

namespace platform::mousedrv {

// The reading's fields, in the order of its seven words.
constexpr std::string_view reading_fields[base::driver::reading_words] = {
    "x", "y", "z", "pitch", "roll", "yaw", "buttons"};

// The name of `word` among reading_fields.
constexpr std::string_view reading_field(base::driver::ReadingWord word) {
    return reading_fields[static_cast<std::size_t>(word)];
}

struct ReadingSetting {
    enum class Outcome { ok, not_a_setting, unknown_field, bad_number };
    Outcome outcome = Outcome::ok;
    std::string field;
    std::int32_t value = 0;  // -32768 ... 0xFFFF
};

// FIELD=N with one of reading_fields and N a command-line number (decimal or
// 0x hexadecimal, optional '-') that fits 16 bits, signed or not.
ReadingSetting parse_reading_setting(std::string_view text);

struct ReadingsResult {
    std::vector<base::driver::Reading> readings;  // empty when error is set
    std::string error;                            // "line N: ..." naming the first bad line
};
// A readings file: one line of seven numbers "x y z pitch roll yaw buttons"
// a reading, each decimal or 0x hexadecimal with an optional sign, fitting 16
// bits signed or not (65535 is read as -1). Blank lines and lines starting
// with '#' are skipped.
ReadingsResult parse_readings(std::string_view text);

// A readings file read as a stream, by the rules of parse_readings: it holds
// a window of the file and the words of one line, however long the file and
// its lines are.
class ReadingsStream {
  public:
    explicit ReadingsStream(platform::dos::ByteSource& source) : pieces_(source, piece_chars) {}
    // The next reading; nullopt at the end of the source, or at a bad line,
    // which error() then names.
    std::optional<base::driver::Reading> next();
    // "line N: ..." once a bad line has been met, empty until then.
    const std::string& error() const { return error_; }
    bool read_failed() const { return pieces_.failed(); }

  private:
    static constexpr std::size_t piece_chars = 128;
    // A word of a good line has at most 14 characters ("+-0x" and ten
    // digits), so a line whose words and single blanks between them take
    // more than this is bad, and no more of it is kept.
    static constexpr std::size_t max_kept_chars = base::driver::reading_words * 15;

    void keep_words(std::string_view piece);
    void keep(char c);

    platform::dos::LinePieces pieces_;
    std::string words_;  // the line's words so far, one blank between them
    bool blank_before_ = false;
    bool too_long_ = false;
    bool line_open_ = false;
    int line_number_ = 0;
    std::string error_;
};

}  // namespace platform::mousedrv
