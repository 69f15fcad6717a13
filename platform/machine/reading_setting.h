// The simulated device's reading as the commands and tools write it: one
// FIELD=N setting, as `mousedrv set` and the input scripts' `device` step
// take it, and the readings files of `mousedrv load --readings` and the game
// stand-in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/driver_protocol.h"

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

}  // namespace platform::mousedrv
