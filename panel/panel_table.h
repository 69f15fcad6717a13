// A screen of the panel as static data, and the working copy of it that the
// start-up fit changes and the screens then draw from.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "catalogue/layout.h"
#include "panel/panel_records.h"

namespace panel {

template <std::size_t ItemCount, std::size_t BoxCount>
struct PanelScreenData {
    std::uint16_t title = 0;  // catalogue message
    std::array<PanelItem, ItemCount> items{};
    std::array<catalogue::TextBox, BoxCount> text_boxes{};
};

// Stays where it is made: its PanelScreen points into its own arrays.
template <std::size_t ItemCount, std::size_t BoxCount>
class PanelTable {
  public:
    static constexpr std::size_t item_count = ItemCount;
    static constexpr std::size_t box_count = BoxCount;

    explicit PanelTable(const PanelScreenData<ItemCount, BoxCount>& data)
        : items_(data.items), boxes_(data.text_boxes) {
        screen_.title = data.title;
        screen_.items = items_.data();
        screen_.item_count = static_cast<std::uint16_t>(ItemCount);
        screen_.text_boxes = boxes_.data();
        screen_.text_box_count = static_cast<std::uint16_t>(BoxCount);
    }
    PanelTable(const PanelTable&) = delete;
    PanelTable& operator=(const PanelTable&) = delete;

    PanelScreen& screen() { return screen_; }
    const PanelScreen& screen() const { return screen_; }

    template <typename Index>
    PanelItem& item(Index index) {
        return items_[index_of(index)];
    }
    template <typename Index>
    const PanelItem& item(Index index) const {
        return items_[index_of(index)];
    }
    template <typename Index>
    const catalogue::TextBox& text_box(Index index) const {
        return boxes_[index_of(index)];
    }

  private:
    std::array<PanelItem, ItemCount> items_;
    std::array<catalogue::TextBox, BoxCount> boxes_;
    PanelScreen screen_;
};

}  // namespace panel
