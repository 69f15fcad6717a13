// The four speed sliders of the DOOM, Heretic/Hexen and Duke Nukem 3D
// screens, from each screen's item enum.
#pragma once

#include <array>

#include "menu/screen_table.h"
#include "menu/setup_screen.h"

namespace menu {

template <typename Item>
constexpr std::int16_t item_index(Item item) {
    return static_cast<std::int16_t>(item);
}

// Forward, Forward + Button, Strafe, Strafe + Button: each slider's arrows
// follow one another from `first_left`, its label boxes from `first_label_box`.
template <typename Item>
constexpr std::array<SliderSpec, 4> speed_sliders(Item first_slider, Item first_left,
                                                  Item first_label_box) {
    constexpr SettingField values[] = {
        &GameSettings::forward_medium_speed, &GameSettings::forward_fast_speed,
        &GameSettings::side_medium_speed, &GameSettings::side_fast_speed};
    constexpr SettingField maxima[] = {
        &GameSettings::forward_medium_speed_max, &GameSettings::forward_fast_speed_max,
        &GameSettings::side_medium_speed_max, &GameSettings::side_fast_speed_max};
    std::array<SliderSpec, 4> sliders{};
    for (int row = 0; row < 4; ++row) {
        SliderSpec& s = sliders[static_cast<std::size_t>(row)];
        s.item = static_cast<std::int16_t>(item_index(first_slider) + row);
        s.left_arrow = static_cast<std::int16_t>(item_index(first_left) + 2 * row);
        s.right_arrow = static_cast<std::int16_t>(s.left_arrow + 1);
        s.label_box = static_cast<std::int16_t>(item_index(first_label_box) + row);
        s.value = values[row];
        s.maximum = maxima[row];
    }
    return sliders;
}

}  // namespace menu
