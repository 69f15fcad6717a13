// The text field editor.
#include "screen/text_field.h"

#include <algorithm>

#include "base/text.h"
#include "platform/graphics/bgi.h"
#include "screen/fill_box.h"

namespace screen {

void EditBuffer::load(std::string_view text) {
    const std::string_view line_end = base::trailing_line_end(text);
    const std::string_view editable = base::without_line_end(text);
    // A longer text is cut here, yet its line end is still kept: 80 characters and CR LF give
    // length_ 72 and line_end_ 2, and the zero then takes the last of the 75 places.
    length_ = std::min(editable.size(), capacity);
    line_end_ = line_end.size();
    std::copy_n(editable.data(), length_, text_.data());
    std::copy_n(line_end.data(), line_end_, text_.data() + length_);
    text_[length_ + line_end_] = '\0';
}

bool EditBuffer::insert(std::size_t index, char c) {
    // index equal to length_ is allowed and appends. The full() test also keeps the shifted line
    // end and the zero inside the array.
    if (full() || index > length_)
        return false;
    const std::size_t end = length_ + line_end_;  // the line end moves along
    // The ranges overlap and the text moves right, so it is copied from the back. Inserting x at 1
    // into "ab" with LF moves "b" and the LF from 1-2 to 2-3; the old zero is overwritten, so a
    // new one is written below.
    std::copy_backward(text_.data() + index, text_.data() + end, text_.data() + end + 1);
    text_[index] = c;
    ++length_;
    text_[length_ + line_end_] = '\0';
    return true;
}

void EditBuffer::erase(std::size_t index) {
    if (index >= length_)
        return;
    const std::size_t end = length_ + line_end_;
    // The range takes in the zero, so the text stays terminated without a separate write.
    std::copy(text_.data() + index + 1, text_.data() + end + 1, text_.data() + index);
    --length_;
}

namespace {

// The 8x8 font while it lives; the text style before it afterwards.
class CellTextStyle {
  public:
    CellTextStyle() {
        bgi::gettextsettings(&before_);
        bgi::settextstyle(bgi::DEFAULT_FONT, bgi::HORIZ_DIR, 1);
    }
    ~CellTextStyle() { bgi::settextstyle(before_.font, before_.direction, before_.charsize); }
    // A copy would restore the earlier style a second time when it is destroyed.
    CellTextStyle(const CellTextStyle&) = delete;
    CellTextStyle& operator=(const CellTextStyle&) = delete;

  private:
    bgi::textsettingstype before_;
};

// Character cells: cell i holds character i of the buffer; cell 72 only ever
// holds the cursor after a full text.
class Cells {
  public:
    Cells(SoftwareCursor& cursor, const ScreenItem& field, const EditBuffer& buffer)
        : cursor_(cursor), field_(field), buffer_(buffer) {}

    void at_rest(std::size_t i) {
        const ScreenItem cell = cell_of(i);
        // The fill also wipes the magenta of a cursor that stood here, so it has to come before
        // the line and the glyph.
        fill_box(cursor_, cell, 0, bgi::BLACK, bgi::BLACK);
        bgi::line(cell.x1, cell.y2, cell.x2, cell.y2);
        glyph(i, bgi::LIGHTGRAY);
    }

    void with_cursor(std::size_t i) {
        fill_box(cursor_, cell_of(i), 0, bgi::MAGENTA, bgi::MAGENTA);
        glyph(i, bgi::WHITE);
    }

  private:
    ScreenItem cell_of(std::size_t i) const {
        // Two pixels of margin, then eight per cell: with x1 = 100, cell 3 covers x 126 to 133.
        const int x = field_.x1 + 2 + 8 * static_cast<int>(i);
        return {static_cast<std::int16_t>(x), static_cast<std::int16_t>(field_.y1 + 1),
                static_cast<std::int16_t>(x + 7), static_cast<std::int16_t>(field_.y2 - 1)};
    }

    // Each character in the 8x8 font, which fits the 8-pixel cell as the
    // stroked menu font does not: all eight columns within the cell, centred
    // in its height. Control characters have no glyph.
    void glyph(std::size_t i, int colour) {
        const char c = buffer_.at(i);
        // A position past the text reads as zero and so shows an empty cell. The cast keeps bytes
        // above 0x7F, which are negative where char is signed, from being taken for control
        // characters.
        if (static_cast<unsigned char>(c) < 0x20)
            return;
        const ScreenItem cell = cell_of(i);
        const char text[2] = {c, '\0'};
        const CellTextStyle style;
        bgi::setcolor(colour);
        // With cell rows 101 to 114 the height is 14, so the glyph starts (14 - 8) / 2 = 3 rows
        // down, at 104.
        bgi::outtextxy(cell.x1, cell.y1 + (cell.y2 - cell.y1 + 1 - glyph_height) / 2, text);
    }

    static constexpr int glyph_height = 8;

    SoftwareCursor& cursor_;
    const ScreenItem& field_;
    const EditBuffer& buffer_;
};

bool inserts(Key key) {
    return key >= 0x20 && key <= 0x7E;
}

// Moves one cursor through the buffer and keeps the cells in step. at_ stays within 0 ...
// length(), and after start() the cell at at_ is the one drawn with the cursor. Changes go to the
// buffer first, because the cells read their characters from it.
class Editor {
  public:
    Editor(ScreenContext& context, EditBuffer& buffer, const ScreenItem& field)
        : cursor_(context.cursor), buffer_(buffer), cells_(context.cursor, field, buffer) {}

    // On the last character; after it when the text has a line end, as a
    // value read from a settings file has.
    void start() {
        CursorHidden hidden(cursor_);
        // "abc" with a line end starts at 3, ready to append; "abc" alone starts at 2, and an
        // empty text at 0.
        if (buffer_.has_line_end())
            at_ = buffer_.length();
        else
            at_ = buffer_.length() > 0 ? buffer_.length() - 1 : 0;
        for (std::size_t i = 0; i < buffer_.length(); ++i)
            if (i != at_)
                cells_.at_rest(i);
        cells_.with_cursor(at_);
    }

    void finish() {
        CursorHidden hidden(cursor_);
        cells_.at_rest(at_);
    }

    void on_key(Key key) {
        CursorHidden hidden(cursor_);
        switch (key) {
            case key::left:
                if (at_ > 0)
                    move_to(at_ - 1);
                break;
            case key::right:
                // The cursor may stand at length(), one past the last character; for a full text
                // that is cell 72.
                if (at_ < EditBuffer::capacity && at_ < buffer_.length())
                    move_to(at_ + 1);
                break;
            case key::backspace:
                if (at_ > 0) {
                    // erase() redraws no further than the old last character, so a cursor standing
                    // after the text has to be cleared here. For "abc" with at_ 3, cell 3 is put
                    // at rest, at_ becomes 2, and erase() empties cell 2 and puts the cursor
                    // there.
                    if (at_ == buffer_.length())
                        cells_.at_rest(at_);
                    --at_;
                    erase();
                }
                break;
            case key::del:
                erase();
                break;
            default:
                if (inserts(key))
                    insert(static_cast<char>(key));
                break;
        }
    }

  private:
    void move_to(std::size_t cell) {
        cells_.at_rest(at_);
        at_ = cell;
        cells_.with_cursor(at_);
    }

    void erase() {
        const std::size_t old_length = buffer_.length();
        if (at_ >= old_length)
            return;
        buffer_.erase(at_);
        for (std::size_t i = at_ + 1; i < buffer_.length(); ++i) cells_.at_rest(i);
        // When the last character was deleted this is the cursor's own cell, so the cursor is
        // drawn after it.
        cells_.at_rest(old_length - 1);  // now empty
        cells_.with_cursor(at_);
    }

    void insert(char c) {
        if (!buffer_.insert(at_, c))
            return;
        // The characters from the new one on have moved right. Inserting x at 1 into "abc" redraws
        // cells 2 and 3, then cell 1 with x, and at last puts the cursor on cell 2.
        for (std::size_t i = at_ + 1; i < buffer_.length(); ++i) cells_.at_rest(i);
        cells_.at_rest(at_);
        ++at_;
        cells_.with_cursor(at_);
    }

    SoftwareCursor& cursor_;
    EditBuffer& buffer_;
    Cells cells_;
    std::size_t at_ = 0;
};

}  // namespace

void draw_field_text(SoftwareCursor& cursor, const ScreenItem& field, const EditBuffer& buffer) {
    CursorHidden hidden(cursor);
    Cells cells(cursor, field, buffer);
    for (std::size_t i = 0; i < buffer.length(); ++i) cells.at_rest(i);
}

ScreenResult edit_field(ScreenContext& context, EditBuffer& buffer, FieldEndings& endings) {
    const FocusState& focus = context.focus;
    if (focus.screen == nullptr || focus.item < 0 || focus.item >= focus.screen->hit_count)
        return ScreenResult::stay;
    // The field is fixed for the whole edit; presses are compared with this item.
    const std::int16_t field_item = focus.item;
    Editor editor(context, buffer, focus.screen->items[field_item]);
    editor.start();
    for (;;) {
        if (const auto key = poll_key(context.keys)) {
            const bool arrows = endings.arrows_change_field();
            if (*key == key::esc) {
                // The buffer keeps what was typed, so dropping the changes on cancel is up to the
                // caller.
                editor.finish();
                return ScreenResult::cancel;
            }
            if (*key == key::tab || *key == key::enter || (arrows && *key == key::down)) {
                // finish() draws from the shared buffer and has to run before the ending, which
                // may load another field's text into it.
                editor.finish();
                return endings.next_field();
            }
            if (*key == key::shift_tab || (arrows && *key == key::up)) {
                editor.finish();
                return endings.previous_field();
            }
            editor.on_key(*key);
        }
        if (follow_mouse(context)) {
            const std::int16_t item = item_under_mouse(context);
            if (item != -1 && item != field_item) {
                editor.finish();
                return endings.pressed_on(item);
            }
        }
    }
}

}  // namespace screen
