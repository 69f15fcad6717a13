// 16-bit machine words: arithmetic is done wide and cut back to a word, as
// the machine's registers wrap.
#pragma once

#include <cstdint>

namespace base {

// The low 16 bits of `value` as a signed word.
constexpr std::int16_t cut16(std::int32_t value) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(value & 0xFFFF));
}

}  // namespace base
