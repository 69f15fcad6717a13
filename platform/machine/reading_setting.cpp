#include "platform/machine/reading_setting.h"

#include "base/text.h"

#include <algorithm>
#include <optional>

namespace platform::mousedrv {

ReadingSetting parse_reading_setting(std::string_view text) {
    ReadingSetting setting;
    const std::size_t equals = text.find('=');
    if (equals == std::string_view::npos) {
        setting.outcome = ReadingSetting::Outcome::not_a_setting;
        return setting;
    }
    // Stored before it is checked, so an unknown_field or bad_number result still carries the name
    // as typed.
    setting.field = std::string(text.substr(0, equals));
    bool known = false;
    for (std::string_view field : reading_fields) known = known || setting.field == field;
    if (!known) {
        setting.outcome = ReadingSetting::Outcome::unknown_field;
        return setting;
    }
    const auto value = base::parse_number(text.substr(equals + 1));
    if (!value || *value < -32768 || *value > 0xFFFF) {
        setting.outcome = ReadingSetting::Outcome::bad_number;
        return setting;
    }
    setting.value = static_cast<std::int32_t>(*value);
    return setting;
}

namespace {

using base::driver::Reading;
using base::driver::reading_word_order;
using base::driver::reading_words;

constexpr std::string_view blanks = " \t\r";

// One word of a readings line: a number of 16 bits, signed or not, with an
// optional '+' or '-'.
std::optional<std::int16_t> reading_word(std::string_view word) {
    if (word.starts_with('+'))
        word.remove_prefix(1);
    const auto value = base::parse_number(word);
    if (!value || *value < -32768 || *value > 0xFFFF)
        return std::nullopt;
    // Going through uint16_t keeps the bit pattern: 40000 becomes -25536.
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(*value));
}

// The seven words of a line, or nullopt when it does not hold exactly seven.
std::optional<Reading> reading_line(std::string_view line) {
    Reading reading;
    std::size_t count = 0;
    for (std::size_t pos = line.find_first_not_of(blanks); pos != std::string_view::npos;
         pos = line.find_first_not_of(blanks, pos)) {
        const std::size_t stop = std::min(line.find_first_of(blanks, pos), line.size());
        const auto value = reading_word(line.substr(pos, stop - pos));
        if (count == reading_words || !value)
            return std::nullopt;
        reading[reading_word_order[count++]] = *value;
        pos = stop;
    }
    if (count != reading_words)
        return std::nullopt;
    return reading;
}

}  // namespace

ReadingsResult parse_readings(std::string_view text) {
    platform::dos::TextSource source(text);
    ReadingsStream stream(source);
    ReadingsResult result;
    while (const std::optional<Reading> reading = stream.next())
        result.readings.push_back(*reading);
    if (!stream.error().empty()) {
        result.readings.clear();
        result.error = stream.error();
    }
    return result;
}

std::optional<Reading> ReadingsStream::next() {
    while (error_.empty()) {
        const std::optional<std::string_view> piece = pieces_.next();
        // The source's end also ends a last line without a line feed.
        if (!piece && !line_open_)
            return std::nullopt;
        if (piece) {
            const bool line_ends = piece->ends_with('\n');
            keep_words(line_ends ? piece->substr(0, piece->size() - 1) : *piece);
            line_open_ = !line_ends;
            if (!line_ends)
                continue;
        }
        line_open_ = false;
        ++line_number_;
        const bool skipped = words_.empty() || words_.front() == '#';
        const std::optional<Reading> reading =
            skipped || too_long_ ? std::nullopt : reading_line(words_);
        words_.clear();
        blank_before_ = too_long_ = false;
        if (reading)
            return reading;
        if (!skipped)
            error_ = "line " + std::to_string(line_number_) +
                     ": expected seven 16-bit numbers: x y z pitch roll yaw buttons";
    }
    return std::nullopt;
}

void ReadingsStream::keep_words(std::string_view piece) {
    for (const char c : piece) {
        if (blanks.find(c) != std::string_view::npos) {
            blank_before_ = !words_.empty();
            continue;
        }
        if (blank_before_)
            keep(' ');
        blank_before_ = false;
        keep(c);
    }
}

void ReadingsStream::keep(char c) {
    if (words_.size() < max_kept_chars)
        words_.push_back(c);
    else
        too_long_ = true;
}

}  // namespace platform::mousedrv
