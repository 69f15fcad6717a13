#include "platform/graphics/bios_keys.h"

namespace platform::input {
namespace {

constexpr std::uint8_t extended_prefix = 0;
constexpr std::uint8_t grey_prefix = 224;

}  // namespace

KeyCodes console_codes(std::uint16_t bios_key) {
    const auto character = static_cast<std::uint8_t>(bios_key & 0xFFu);
    const auto scan = static_cast<std::uint8_t>(bios_key >> 8);
    // E0h with a scan code of 0 is the character 224 typed with Alt and the
    // keypad; with a scan code it marks a grey key.
    if (character == extended_prefix || (character == grey_prefix && scan != 0))
        return {{character, scan}, 2};
    return {{character, 0}, 1};
}

}  // namespace platform::input
