// The software mouse cursor: an 8x8 square that shows its background
// inverted, with the background saved under it.
#pragma once

#include <array>
#include <cstdint>

#include "screen/screen_records.h"

namespace screen {

class SoftwareCursor {
  public:
    static constexpr std::int16_t hidden = -1;  // drawn x while hidden
    static constexpr std::int16_t size = 8;
    static constexpr std::int16_t max_x = 632;  // the square stays on the screen
    static constexpr std::int16_t max_y = 472;

    // Shown again at the position of `mouse` after a drawing.
    explicit SoftwareCursor(const MouseState& mouse) : mouse_(mouse) {}
    SoftwareCursor(const SoftwareCursor&) = delete;
    SoftwareCursor& operator=(const SoftwareCursor&) = delete;

    // Saves the square at (x, y) and draws it inverted.
    void show_at(std::int16_t x, std::int16_t y);
    // Puts the saved background back; nothing when hidden.
    void hide();
    // Shows at the mouse position when hidden.
    void show();
    // Moves the shown cursor to (x, y), clamped; nothing when already there.
    void move(std::int16_t x, std::int16_t y);

    bool shown() const { return drawn_x_ != hidden; }
    std::int16_t drawn_x() const { return drawn_x_; }
    std::int16_t drawn_y() const { return drawn_y_; }

  private:
    static constexpr std::size_t image_bytes = 4 + size * size;  // two size words, the pixels

    const MouseState& mouse_;
    std::int16_t drawn_x_ = hidden;
    std::int16_t drawn_y_ = 0;
    std::array<std::uint8_t, image_bytes> saved_{};
};

// Hides the cursor for the lifetime of a drawing and shows it afterwards.
// Nested guards leave it hidden until the outermost one ends, so that the
// saved background is never taken from a half-drawn screen.
class CursorHidden {
  public:
    explicit CursorHidden(SoftwareCursor& cursor) : cursor_(cursor), was_shown_(cursor.shown()) {
        cursor_.hide();
    }
    ~CursorHidden() {
        if (was_shown_)
            cursor_.show();
    }
    CursorHidden(const CursorHidden&) = delete;
    CursorHidden& operator=(const CursorHidden&) = delete;

  private:
    SoftwareCursor& cursor_;
    bool was_shown_;
};

}  // namespace screen
