// The hat switch assignment grid: four direction columns and seven weapon
// rows, a MAGENTA marker in each column on the row of its weapon, and the
// names of assigned weapons in WHITE.
#include "menu/hat_grid.h"

#include <algorithm>
#include <array>

#include "platform/graphics/bgi.h"
#include "screen/cursor.h"
#include "screen/draw.h"
#include "screen/fill_box.h"
#include "screen/keys.h"
#include "screen/tab_order.h"

namespace menu {
namespace {

constexpr std::int16_t column_count = 4;  // North, East, South, West
constexpr std::int16_t weapon_count = 7;  // Fist/Chainsaw ... BFG9000
constexpr std::int16_t first_column_item = static_cast<std::int16_t>(DoomItem::north_column);
constexpr std::int16_t first_header_label = static_cast<std::int16_t>(DoomLabel::north);
constexpr std::int16_t first_weapon_label = static_cast<std::int16_t>(DoomLabel::fist);

constexpr std::array<std::int16_t GameSettings::*, column_count> hat_fields = {
    &GameSettings::hat_north, &GameSettings::hat_east, &GameSettings::hat_south,
    &GameSettings::hat_west};

std::int16_t to16(int value) {
    return static_cast<std::int16_t>(value);
}

// d > 0 wraps past the end to the start; d < 0 from below 0 to the last.
std::int16_t wrapped(std::int16_t value, std::int16_t delta, std::int16_t count) {
    const int moved = value + delta;
    if (delta > 0)
        return to16(moved % count);
    return to16(moved < 0 ? count - 1 : moved);
}

class DoomHatGrid final : public HatGrid {
  public:
    DoomHatGrid(screen::ScreenContext& context, DoomScreen& table, GameSettings& settings)
        : context_(context), table_(table), settings_(settings) {}

    void draw() override {
        screen::CursorHidden hidden(context_.cursor);
        column_ = 0;
        const int right = table_.item(DoomItem::hat_group).x2;
        bgi::setcolor(bgi::LIGHTGRAY);
        for (std::int16_t i = 1; i < weapon_count; ++i)
            bgi::line(column_item(0).x1, row_top(i), right, row_top(i));
        for (std::int16_t w = 0; w < weapon_count; ++w) weapon_label(w, bgi::LIGHTGRAY);
        for (std::int16_t c = 0; c < column_count; ++c) weapon_label(weapon_of(c), bgi::WHITE);
        for (std::int16_t c = 0; c < column_count; ++c) draw_marker(c, bgi::MAGENTA);
    }

    void on_focus_change(bool gained) override { highlight(gained ? column_ : -1); }

    void key(int key) override {
        switch (key) {
            case screen::key::down:
                change_weapon(1);
                break;
            case screen::key::up:
                change_weapon(-1);
                break;
            case screen::key::right:
                change_column(1);
                break;
            case screen::key::left:
                change_column(-1);
                break;
            default:
                break;
        }
    }

    void press_column(int column, int mouse_y) override {
        if (column < 0 || column >= column_count)
            return;
        column_ = to16(column);
        highlight(column_);
        change_weapon(to16(row_at(mouse_y) - weapon_of(column_)));
    }

    void press_header() override {}

  private:
    const screen::ScreenItem& column_item(std::int16_t column) const {
        return table_.item(first_column_item + column);
    }

    // A value outside the rows (a record not read from a file) is shown on
    // the nearest row rather than outside the grid.
    std::int16_t weapon_of(std::int16_t column) const {
        const std::int16_t weapon = settings_.*hat_fields[static_cast<std::size_t>(column)];
        return std::clamp<std::int16_t>(weapon, 0, weapon_count - 1);
    }

    // Row r runs from T + H * r / 7 to T + H * (r + 1) / 7, with T and H the
    // top and height of the columns, in 16-bit integers.
    std::int16_t row_top(std::int16_t row) const {
        const screen::ScreenItem& north = column_item(0);
        const std::int16_t height = to16(north.y2 - north.y1);
        return to16(north.y1 + to16(height * row) / weapon_count);
    }

    // Truncated towards zero, so the pixels just above the top still give
    // row 0; the bottom row of pixels gives 7, kept to 6.
    std::int16_t row_at(int mouse_y) const {
        const screen::ScreenItem& north = column_item(0);
        const std::int16_t height = to16(north.y2 - north.y1);
        if (height <= 0)
            return 0;
        const std::int16_t row = to16(to16((mouse_y - north.y1) * weapon_count) / height);
        return std::clamp<std::int16_t>(row, 0, weapon_count - 1);
    }

    void weapon_label(std::int16_t weapon, int colour) {
        screen::draw_label(context_, table_.label(first_weapon_label + weapon), colour);
    }

    bool held_by_another(std::int16_t column, std::int16_t weapon) const {
        for (std::int16_t c = 0; c < column_count; ++c)
            if (c != column && weapon_of(c) == weapon)
                return true;
        return false;
    }

    // MAGENTA marks the weapon; any other colour erases the mark, and the
    // weapon's name goes back to rest unless another column still holds it.
    void draw_marker(std::int16_t column, int colour) {
        const std::int16_t weapon = weapon_of(column);
        const screen::ScreenItem& item = column_item(column);
        const screen::ScreenItem cell{to16(item.x1 + 1), to16(row_top(weapon) + 1),
                                      to16(item.x2 - 1), to16(row_top(to16(weapon + 1)) - 1)};
        screen::fill_box(context_.cursor, cell, 0, colour, colour);
        if (colour == bgi::MAGENTA)
            weapon_label(weapon, bgi::WHITE);
        else if (!held_by_another(column, weapon))
            weapon_label(weapon, bgi::LIGHTGRAY);
    }

    // All four columns and their headers at rest, then `column` (-1: none)
    // focused.
    void highlight(std::int16_t column) {
        screen::CursorHidden hidden(context_.cursor);
        for (std::int16_t c = 0; c < column_count; ++c) {
            screen::box_at_rest(context_.cursor, column_item(c));
            screen::label_at_rest(context_, table_.label(first_header_label + c));
        }
        if (column >= 0 && column < column_count) {
            screen::box_focused(context_.cursor, column_item(column));
            screen::label_focused(context_, table_.label(first_header_label + column));
        }
    }

    void change_weapon(std::int16_t delta) {
        const std::int16_t weapon = wrapped(weapon_of(column_), delta, weapon_count);
        draw_marker(column_, bgi::BLUE);
        settings_.*hat_fields[static_cast<std::size_t>(column_)] = weapon;
        draw_marker(column_, bgi::MAGENTA);
    }

    void change_column(std::int16_t delta) {
        column_ = screen::tab_step(column_, delta, column_count);
        highlight(column_);
    }

    screen::ScreenContext& context_;
    DoomScreen& table_;
    GameSettings& settings_;
    std::int16_t column_ = 0;  // the selected column
};

}  // namespace

std::unique_ptr<HatGrid> make_hat_grid(screen::ScreenContext& context, DoomScreen& table,
                                       GameSettings& settings) {
    return std::make_unique<DoomHatGrid>(context, table, settings);
}

}  // namespace menu
