/*
 * Reads and writes the records' fixed-size text fields as string views, and finds a game's file
 * layout by name.
 */
#include "menu/game_settings.h"

#include <algorithm>
#include <cstring>

namespace menu {

std::string_view field_text(const TextField& field) {
    const auto end = std::find(field.begin(), field.end(), '\0');
    return std::string_view(field.data(), static_cast<std::size_t>(end - field.begin()));
}

void set_field_text(TextField& field, std::string_view text) {
    const std::size_t length = std::min(text.size(), field.size() - 1);
    // An empty view may hold a null pointer, which memcpy must not get even for zero bytes.
    if (length > 0)
        std::memcpy(field.data(), text.data(), length);
    // Clears the whole tail: 100 characters are cut to 79, leaving byte 79 zero.
    std::fill(field.begin() + static_cast<std::ptrdiff_t>(length), field.end(), '\0');
}

FileLayout file_layout_of(std::string_view name) {
    for (const MenuGame& game : menu_games)
        if (name == game.name)
            return game.file_layout;
    return FileLayout::text_only;
}

}  // namespace menu
