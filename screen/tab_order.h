// Moving through a screen's tab order: the focus steps one place and wraps
// at either end.
#pragma once

#include <cstdint>

namespace screen {

// The place after `index` among 0 ... count-1, the last wrapping to the
// first; -1 (none) gives the first.
constexpr std::int16_t tab_next(std::int16_t index, std::int16_t count) {
    return static_cast<std::int16_t>((index + 1) % count);
}

// The place before `index`, the first (or none, -1) wrapping to the last.
constexpr std::int16_t tab_previous(std::int16_t index, std::int16_t count) {
    return static_cast<std::int16_t>(index <= 0 ? count - 1 : index - 1);
}

// tab_next for a positive direction, tab_previous otherwise.
constexpr std::int16_t tab_step(std::int16_t index, int direction, std::int16_t count) {
    return direction > 0 ? tab_next(index, count) : tab_previous(index, count);
}

}  // namespace screen
