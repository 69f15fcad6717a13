// The one-line text field and its modal editor. All fields of a program
// share one edit buffer: a screen loads it from a field's value before
// editing and stores it back afterwards.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "screen/context.h"
#include "screen/loop.h"

namespace screen {

class EditBuffer {
  public:
    static constexpr std::size_t capacity = 72;  // characters, one cell each

    // Keeps the first `capacity` characters of `text`.
    void load(std::string_view text);
    void clear() { load({}); }
    std::string_view text() const { return {text_.data(), length_}; }
    const char* c_str() const { return text_.data(); }
    std::size_t length() const { return length_; }
    bool full() const { return length_ == capacity; }
    // The character at `index`, '\0' past the end.
    char at(std::size_t index) const { return index < length_ ? text_[index] : '\0'; }
    // False, changing nothing, when full or `index` is past the end.
    bool insert(std::size_t index, char c);
    // Nothing when no character stands at `index`.
    void erase(std::size_t index);

  private:
    std::array<char, capacity + 1> text_{};
    std::size_t length_ = 0;
};

// What ends an edit, as the screen that runs it defines it.
class FieldEndings {
  public:
    virtual ~FieldEndings() = default;
    virtual ScreenResult next_field() = 0;      // Tab, Enter
    virtual ScreenResult previous_field() = 0;  // Shift+Tab
    // A press on an item other than the field.
    virtual ScreenResult pressed_on(std::int16_t item) = 0;
    // Up and Down end as previous and next field; ignored when false.
    virtual bool arrows_change_field() const { return false; }
};

// The buffer's characters in the field's cells, at rest, without a cursor.
void draw_field_text(SoftwareCursor& cursor, const ScreenItem& field, const EditBuffer& buffer);

// Edits the buffer in the focused item of the current screen until Esc
// (cancel) or an ending of `endings`, whose result it gives. Presses on no
// item or on the field itself are consumed.
ScreenResult edit_field(ScreenContext& context, EditBuffer& buffer, FieldEndings& endings);

}  // namespace screen
