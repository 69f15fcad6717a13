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

// The text of a field being edited. A value read from a settings file ends
// in the line end of its line (LF, CR LF or CR); that line end is never part
// of the editable text: it is set aside on loading, drawn in no cell, not
// reached by the cursor, and put back after the edited text by text().
class EditBuffer {
  public:
    static constexpr std::size_t capacity = 72;  // characters, one cell each

    // Keeps the first `capacity` characters of `text` before its line end,
    // and the line end.
    void load(std::string_view text);
    void clear() { load({}); }
    // The edited characters followed by the line end they were loaded with:
    // the value to store back into the field.
    std::string_view text() const { return {text_.data(), length_ + line_end_}; }
    const char* c_str() const { return text_.data(); }
    // The editable characters, without the line end.
    std::size_t length() const { return length_; }
    bool has_line_end() const { return line_end_ > 0; }
    bool full() const { return length_ == capacity; }
    // The character at `index`, '\0' past the editable text.
    char at(std::size_t index) const { return index < length_ ? text_[index] : '\0'; }
    // False, changing nothing, when full or `index` is past the end.
    bool insert(std::size_t index, char c);
    // Nothing when no character stands at `index`.
    void erase(std::size_t index);

  private:
    // The editable characters, the line end (at most two), a zero.
    std::array<char, capacity + 3> text_{};
    std::size_t length_ = 0;
    std::size_t line_end_ = 0;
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
