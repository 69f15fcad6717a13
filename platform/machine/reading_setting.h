// One FIELD=N setting of the simulated device's reading, as `mousedrv set`
// and the input scripts' `device` step take it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform::mousedrv {

// The reading's fields, in the order of its seven words.
constexpr std::string_view reading_fields[7] = {"x", "y", "z", "pitch", "roll", "yaw", "buttons"};

struct ReadingSetting {
    enum class Outcome { ok, not_a_setting, unknown_field, bad_number };
    Outcome outcome = Outcome::ok;
    std::string field;
    std::int32_t value = 0;  // -32768 ... 0xFFFF
};

// FIELD=N with one of reading_fields and N a command-line number (decimal or
// 0x hexadecimal, optional '-') that fits 16 bits, signed or not.
ReadingSetting parse_reading_setting(std::string_view text);

}  // namespace platform::mousedrv
