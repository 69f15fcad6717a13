/*
 * Decides on numbers alone and changes nothing: the caller draws and stores the results. Button
 * numbers count from 0, so with four buttons last_number is 3.
 */
#include "panel/mapping_rules.h"

namespace panel {
namespace {
constexpr int code_left = 75;
constexpr int code_right = 77;
constexpr std::uint16_t last_number = button_count - 1;
}  // namespace

// For {0, 2, 2, 0} the result is buttons 0 and 3, because every pair with button 0 is compared
// before the pair (1,2).
std::optional<std::pair<Button, Button>> first_shared_number(const ButtonMapping& mapping) {
    for (std::uint16_t a = 0; a < button_count; ++a)
        for (std::uint16_t b = a + 1; b < button_count; ++b)
            if (mapping.numbers[a] == mapping.numbers[b])
                return std::pair{static_cast<Button>(a), static_cast<Button>(b)};
    return std::nullopt;
}

// There is no wrap-around: Left at 0 and Right at 3 give the same number back, which the caller
// takes as no change.
std::uint16_t edited_number(std::uint16_t number, int code) {
    if (code == code_left && number > 0)
        return static_cast<std::uint16_t>(number - 1);
    if (code == code_right && number < last_number)
        return static_cast<std::uint16_t>(number + 1);
    return number;
}

}  // namespace panel
