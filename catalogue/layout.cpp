// Wrapping messages into rows, and fitting labels to their texts.
#include "catalogue/layout.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/graphics/bgi.h"
#include "platform/program_end.h"

#include "catalogue/catalogue.h"

namespace catalogue {
namespace {

// Breaks message texts into rows that fit a box, draws them, and widens menu boxes to hold their
// labels. Each box gets its own Layout: add_message cuts the texts into TextPiece ranges, then
// draw joins the pieces of a row and outputs them. Pieces point into the message texts, so these
// must stay in place until draw is done. The character size must be set before the first message
// is added, because fitting measures with it. Only text_source outlives a call.
constexpr MessageTextSource default_source = &message_text;
MessageTextSource text_source = default_source;

// A null from the source becomes an empty text, which adds no piece to a layout and gives callers
// a string they can measure.
const char* text_of(std::uint16_t message) {
    const char* text = text_source(message);
    return text != nullptr ? text : "";
}

bool is_whitespace(char c) {
    return (c >= 0x09 && c <= 0x0D) || c == ' ';
}

std::string piece_text(const TextPiece& piece) {
    return std::string(piece.text + piece.start, piece.text + piece.end);
}

int width_of(const char* text, std::size_t start, std::size_t end) {
    return bgi::textwidth(std::string(text + start, text + end).c_str());
}

[[noreturn]] void word_too_long(const char* text, std::size_t start, std::size_t end) {
    std::printf(
        "error : message too long\nThis messages content a word too long before a \\n \n%s\n",
        console_text(std::string_view(text + start, end - start)).c_str());
    platform::end_program(0);
}

[[noreturn]] void too_many_rows(const std::vector<TextPiece>& pieces) {
    std::printf("error : message too long\nThis messages is compose by the following strings\n\n");
    for (auto piece = pieces.rbegin(); piece != pieces.rend(); ++piece)
        std::printf("%s\n", console_text(piece_text(*piece)).c_str());
    platform::end_program(0);
}

// The row and x_ carry over from one message to the next, so a message continues on the row where
// the previous one stopped. start_, scan_ and break_ are offsets into the current message alone:
// the first character not yet in a piece, the reading position and the last whitespace that still
// fitted.
class Layout {
  public:
    Layout(int left, int top, int right, int bottom)
        : left_(left), top_(top), bottom_(bottom), width_(right - left), x_(left) {}

    // Width is tested only at whitespace, newlines and the end of the text. With 10-pixel
    // characters and a width of 100, "aaa bbb ccc" fits at offsets 3 and 7 but not at 11, so the
    // piece 0 to 7 is made and "ccc" goes to the next row.
    void add_message(const char* text) {
        const std::size_t length = std::strlen(text);
        text_ = text;
        start_ = scan_ = 0;
        has_break_ = false;
        while (scan_ < length) {
            const char c = text[scan_];
            // This test must come before the whitespace test, which accepts a newline too and
            // would make it an ordinary break.
            if (c == '\n') {
                if (fits(scan_)) {
                    make_piece(scan_);
                    next_row();
                    ++scan_;
                    // Further newlines are skipped as well, so "a\n\nb" takes two rows, not three.
                    // After a newline at the very end, draw still counts the row it opened.
                    skip_whitespace(length);
                } else {
                    overflow(length);
                }
            } else if (is_whitespace(c)) {
                if (fits(scan_)) {
                    break_ = scan_++;
                    has_break_ = true;
                } else {
                    overflow(length);
                }
            } else {
                ++scan_;
            }
        }
        // Places what is left after the last whitespace. An overflow here first moves text to a
        // new row, then the rest is measured again.
        while (start_ < length) {
            scan_ = length;
            if (!fits(length)) {
                overflow(length);
                continue;
            }
            make_piece(length);
            // Moves x_ past the text so that the next message continues this row.
            x_ += width_of(text_, start_, length);
            start_ = length;
        }
    }

    void draw(Alignment align) {
        const int rows = row_ + 1;
        const int row_height = bgi::textheight("Sp") + 1;
        // At least one row is counted even when there are no pieces, so a box lower than one row
        // ends the program here.
        if (rows * row_height > bottom_ - top_)
            too_many_rows(pieces_);
        const int offset_y = (bottom_ - top_ - rows * row_height) / 2;
        for (std::size_t i = 0; i < pieces_.size(); ++i) {
            // Continuations were already joined to the piece that began their row.
            if (pieces_[i].continuation)
                continue;
            // The space separates this piece from a continuation. It is added and measured even
            // when none follows.
            std::string line = piece_text(pieces_[i]) + " ";
            for (std::size_t j = i + 1; j < pieces_.size() && pieces_[j].continuation; ++j) {
                if (j > i + 1)
                    line += " ";
                line += piece_text(pieces_[j]);
            }
            const int line_width = bgi::textwidth(line.c_str());
            const int offset_x = align == Alignment::centred ? (width_ - line_width) / 2
                                 : align == Alignment::right ? width_ - line_width
                                                             : 0;
            bgi::outtextxy(left_ + offset_x, top_ + offset_y + pieces_[i].row * row_height,
                           line.c_str());
        }
    }

  private:
    // The joining space between pieces is not counted.
    bool fits(std::size_t end) const {
        // x_ - left_ is what earlier messages used of the row: with 30 of 100 pixels taken, a text
        // of 70 still fits.
        return width_of(text_, start_, end) + (x_ - left_) <= width_;
    }

    void make_piece(std::size_t end) {
        pieces_.push_back({static_cast<std::int16_t>(x_), static_cast<std::int16_t>(row_), text_,
                           static_cast<std::uint16_t>(start_), static_cast<std::uint16_t>(end),
                           x_ != left_});
    }

    void next_row() {
        ++row_;
        x_ = left_;
    }

    void skip_whitespace(std::size_t length) {
        while (scan_ < length && is_whitespace(text_[scan_])) ++scan_;
        start_ = scan_;
        has_break_ = false;
    }

    // Makes room in one of two ways, or ends the program. A remembered break closes the row there
    // and scanning resumes after it; without one, a word that shares its row moves to the next row
    // whole. A word that already starts at the left edge cannot be placed. The first two cases
    // reset x_, so the retry has the full width.
    void overflow(std::size_t length) {
        if (has_break_) {
            make_piece(break_);
            next_row();
            scan_ = break_ + 1;
            skip_whitespace(length);
        } else if (x_ != left_) {
            next_row();  // the first word of a continuing message starts the next row
            scan_ = start_;
        } else {
            word_too_long(text_, start_, scan_);
        }
    }

    int left_, top_, bottom_, width_;
    int x_;
    int row_ = 0;
    const char* text_ = "";
    std::size_t start_ = 0, scan_ = 0, break_ = 0;
    bool has_break_ = false;
    std::vector<TextPiece> pieces_;
};

}  // namespace

void set_layout_text_source(MessageTextSource source) {
    text_source = source != nullptr ? source : default_source;
}

void layout_text_box(const TextBox& box, std::uint16_t highlight) {
    const bool paragraph = box.style == TextStyle::paragraph;
    bgi::setcolor(paragraph || highlight == 1 ? bgi::WHITE : bgi::LIGHTGRAY);
    if (paragraph)
        bgi::setusercharsize(14, 10, 14, 10);
    else
        bgi::setusercharsize(5, 3, 5, 3);
    Layout layout(box.left, box.top, box.right, box.bottom);
    for (std::uint16_t i = 0; i < box.count; ++i) layout.add_message(text_of(box.messages[i]));
    layout.draw(box.alignment);
    // Later drawing relies on the current size, so the paragraph size must not remain set.
    if (paragraph)
        bgi::setusercharsize(5, 3, 5, 3);
}

void layout_text_box(const WrappedMessage& box) {
    Layout layout(box.left, box.top, box.right, box.bottom);
    layout.add_message(text_of(box.message));
    layout.draw(box.alignment);
}

bool draw_wrapped_message(std::uint16_t message, const LayoutSet& set) {
    for (int i = 0; i < set.wrapped_count; ++i) {
        if (set.wrapped[i].message == message) {
            layout_text_box(set.wrapped[i]);
            return true;
        }
    }
    return false;
}

// Measures in the current character size and writes the results through the entry's pointers, all
// of which must be set.
void fit_label(FitEntry& entry) {
    const char* text = text_of(*entry.message);
    const int width = bgi::textwidth(text), height = bgi::textheight(text);
    entry.width = static_cast<std::int16_t>(width);
    int left = *entry.left, right = *entry.right;
    const int top = *entry.top, bottom = *entry.bottom, margin = entry.margin;
    // Negative when the text and both margins do not fit. For edges 100 and 150, margin 5 and
    // width 60 it is -20: the box becomes 100 to 170, 90 to 160 or 80 to 150, depending on the
    // growth.
    const int shortfall = (right - left) - (2 * margin + width);
    if (shortfall < 0) {
        if (entry.growth == Growth::rightward) {
            right -= shortfall;
        } else if (entry.growth == Growth::both_ways) {
            right -= shortfall / 2;
            left += shortfall / 2;
        } else {
            left += shortfall;
        }
    }
    *entry.left = static_cast<std::int16_t>(left);
    *entry.right = static_cast<std::int16_t>(right);
    *entry.label_y = static_cast<std::int16_t>(top + (bottom - top - height) / 2 - 3);
    // Uses the edges after growth. In a box from 100 to 170 with width 60, a centred label starts
    // at 100 + 15 / 2 = 107.
    const int label_x = entry.alignment == Alignment::left ? left + margin
                        : entry.alignment == Alignment::centred
                            ? left + (right - left - width + 5) / 2
                            : right - width - margin - 5;
    *entry.label_x = static_cast<std::int16_t>(label_x);
}

}  // namespace catalogue
