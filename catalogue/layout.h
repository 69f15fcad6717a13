// Message box text layout: wrapping catalogue messages into rectangles on the
// graphics screen, and fitting the menu's boxes and labels to their texts.
// Text is measured and drawn with the current font of the graphics layer.
#pragma once

#include <cstdint>

namespace catalogue {

// Where a text sits across its box or label.
enum class Alignment : std::uint8_t { left, centred, right };
// Which way a fitted box grows when its text does not fit.
enum class Growth : std::uint8_t { rightward, both_ways, leftward };
// A text box's look: normal, or the smaller paragraph style, always WHITE.
enum class TextStyle : std::uint8_t { normal, paragraph };

// The control panel's form of a wrapped text box.
struct TextBox {
    const std::uint16_t* messages = nullptr;  // laid out one after another
    std::uint16_t count = 0;
    std::int16_t left = 0, top = 0, right = 0, bottom = 0;
    TextStyle style = TextStyle::normal;
    Alignment alignment = Alignment::centred;
};

// The menu's form: one message.
struct WrappedMessage {
    std::uint16_t message = 0;
    std::uint16_t count = 1;
    std::int16_t left = 0, top = 0, right = 0, bottom = 0;
    Alignment alignment = Alignment::left;
};

// One stretch of one message's text on one row.
struct TextPiece {
    std::int16_t x = 0;          // running x at which it was started
    std::int16_t row = 0;        // from 0
    const char* text = nullptr;  // the message text
    std::uint16_t start = 0;     // range in `text`, end excluded
    std::uint16_t end = 0;
    bool continuation = false;  // continues a row begun by an earlier message
};

// One row of the menu's start-up fitting table.
struct FitEntry {
    std::int16_t* top = nullptr;     // y1
    std::int16_t* left = nullptr;    // x1
    std::int16_t* bottom = nullptr;  // y2
    std::int16_t* right = nullptr;   // x2
    std::int16_t* label_x = nullptr;
    std::int16_t* label_y = nullptr;
    std::uint16_t* message = nullptr;
    std::int16_t width = 0;  // scratch: the text width during fitting
    Growth growth = Growth::rightward;
    Alignment alignment = Alignment::left;
    std::int16_t margin = 0;  // pixels
};

struct LayoutSet {
    std::int16_t fit_count = 0;
    FitEntry* fits = nullptr;
    std::int16_t wrapped_count = 0;
    const WrappedMessage* wrapped = nullptr;
};

// Control panel form: colour WHITE when `highlight` is 1 (or in paragraph
// style), else LIGHTGRAY; character size 14/10 in paragraph style (5/3 again
// afterwards), else 5/3.
void layout_text_box(const TextBox& box, std::uint16_t highlight);
// Menu form: current colour and character size.
void layout_text_box(const WrappedMessage& box);

// Lays out the first wrapped message of `set` with number `message`; false
// (nothing drawn) when the set has none.
bool draw_wrapped_message(std::uint16_t message, const LayoutSet& set);

// Widens the entry's rectangle to its text and places the label.
void fit_label(FitEntry& entry);

// A message too long for its box prints a report on standard output and ends
// the program with status 0 through platform::end_program.

// Where the layout takes its texts from; nullptr: the loaded catalogue.
using MessageTextSource = const char* (*)(std::uint16_t message);
void set_layout_text_source(MessageTextSource source);

}  // namespace catalogue
