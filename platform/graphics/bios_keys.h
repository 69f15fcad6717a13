// Keys of the BIOS keyboard (INT 16h, the enhanced functions 10h and 11h) as
// the console gives them: a character as its code, an extended key as 0 and
// its scan code, a grey key of the enhanced keyboard as 224 and its scan code.
#pragma once

#include <cstdint>

namespace platform::input {

struct KeyCodes {
    std::uint8_t codes[2] = {};
    int count = 0;
};

// `bios_key`: AX as function 10h gives it, the scan code in the high byte
// and the character in the low one.
KeyCodes console_codes(std::uint16_t bios_key);

}  // namespace platform::input
