// The button mapping screen's rules that need no drawing: which buttons
// share a number, and how the row editor's keys change a row's number.
#pragma once

#include <cstdint>
#include <optional>
#include <utility>

#include "panel/panel_records.h"

namespace panel {

// The first two buttons with the same number, comparing in the order (0,1),
// (0,2), (0,3), (1,2), (1,3), (2,3); nullopt when all four differ.
std::optional<std::pair<Button, Button>> first_shared_number(const ButtonMapping& mapping);

// Left (code 75, also the letter K) lowers a number above the first, Right
// (77, M) raises one below the last; every other code leaves it.
std::uint16_t edited_number(std::uint16_t number, int code);

// Trigger 1, Top 2, Thumb 3, Middle 4.
constexpr ButtonMapping default_mapping = {{0, 1, 2, 3}};

}  // namespace panel
