// A screen of the menu as static data, and the working copy of it that the
// start-up fit changes and the screens then draw from.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "screen/screen_records.h"

namespace menu {

// The number of an item or label enum value, as an array index.
template <typename Index>
constexpr std::size_t at(Index index) {
    return static_cast<std::size_t>(index);
}

template <std::size_t ItemCount, std::size_t LabelCount>
struct ScreenData {
    const char* title = "";
    std::uint16_t title_message = 0;
    std::uint16_t hit_count = 0;
    std::uint16_t box_count = 0;
    std::array<screen::ScreenItem, ItemCount> items{};
    std::array<screen::ScreenLabel, LabelCount> labels{};
};

// Stays where it is made: its Screen points into its own arrays.
template <std::size_t ItemCount, std::size_t LabelCount>
class ScreenTable {
  public:
    static constexpr std::size_t item_count = ItemCount;
    static constexpr std::size_t label_count = LabelCount;

    explicit ScreenTable(const ScreenData<ItemCount, LabelCount>& data)
        : items_(data.items), labels_(data.labels) {
        screen_.title = data.title;
        screen_.title_message = data.title_message;
        screen_.items = items_.data();
        screen_.hit_count = data.hit_count;
        screen_.box_count = data.box_count;
        screen_.labels = labels_.data();
        screen_.label_count = static_cast<std::uint16_t>(LabelCount);
    }
    ScreenTable(const ScreenTable&) = delete;
    ScreenTable& operator=(const ScreenTable&) = delete;

    screen::Screen& screen() { return screen_; }
    const screen::Screen& screen() const { return screen_; }

    template <typename Index>
    screen::ScreenItem& item(Index index) {
        return items_[at(index)];
    }
    template <typename Index>
    const screen::ScreenItem& item(Index index) const {
        return items_[at(index)];
    }
    template <typename Index>
    screen::ScreenLabel& label(Index index) {
        return labels_[at(index)];
    }
    template <typename Index>
    const screen::ScreenLabel& label(Index index) const {
        return labels_[at(index)];
    }

  private:
    std::array<screen::ScreenItem, ItemCount> items_;
    std::array<screen::ScreenLabel, LabelCount> labels_;
    screen::Screen screen_;
};

}  // namespace menu
