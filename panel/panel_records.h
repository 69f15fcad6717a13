// The control panel's records: its screens and items, and the settings it
// works on.
#pragma once

#include <array>
#include <cstdint>

#include "base/driver_protocol.h"
#include "catalogue/layout.h"

namespace panel {

// Catalogue message of graphic items: the empty text.
constexpr std::uint16_t empty_caption = 105;

using catalogue::Alignment;

// One rectangle of a screen with its own caption.
struct PanelItem {
    std::int16_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // inclusive corners, pixels
    std::uint16_t caption = empty_caption;        // catalogue message drawn inside
    Alignment alignment = Alignment::centred;
};

// The static description of one screen. All items are drawn, take part in
// hit testing and may be focused.
struct PanelScreen {
    std::uint16_t title = 0;  // catalogue message
    PanelItem* items = nullptr;
    std::uint16_t item_count = 0;
    const catalogue::TextBox* text_boxes = nullptr;
    std::uint16_t text_box_count = 0;
};

// The index of an item (or text box) named by one of the screens' enums.
template <typename Index>
constexpr std::uint16_t index_of(Index index) {
    return static_cast<std::uint16_t>(index);
}

// The physical buttons, in the driver's order.
enum class Button : std::uint16_t { trigger = 0, top = 1, thumb = 2, middle = 3 };
constexpr std::uint16_t button_count = 4;

// Each physical button's button number as an index 0 ... 3 (shown as 1 ... 4);
// the driver exchanges the mask 1 << index.
struct ButtonMapping {
    std::array<std::uint16_t, button_count> numbers = {0, 1, 2, 3};
    friend constexpr bool operator==(const ButtonMapping&, const ButtonMapping&) = default;
};

constexpr std::int16_t min_sensitivity = 0;
constexpr std::int16_t max_sensitivity = base::driver::max_sensitivity;
constexpr std::int16_t default_sensitivity = base::driver::default_sensitivity;

// The panel's working settings and the driver's settings at start-up, which
// Cancel gives back.
struct PanelSettings {
    ButtonMapping mapping;
    std::int16_t sensitivity = default_sensitivity;
    ButtonMapping start_mapping;
    std::int16_t start_sensitivity = default_sensitivity;
};

}  // namespace panel
