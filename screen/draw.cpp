// Screen, box and label drawing.
#include "screen/draw.h"

#include <string>

#include "catalogue/catalogue.h"
#include "platform/graphics/bgi.h"
#include "screen/fill_box.h"
#include "screen/graphics.h"

namespace screen {
namespace {

constexpr std::size_t title_limit = 257;  // the title buffer less its terminator

void fill_background(const ScreenLimits& limits) {
    fill_rectangle(0, 0, limits.maxx, limits.maxy, bgi::BLUE, bgi::BLUE);
    bgi::setcolor(bgi::LIGHTGRAY);
}

// With a title message, the literal title is handed to fill_text as the argument for the message;
// without one it is the title itself. A null title counts as empty, and the result is cut to
// title_limit bytes.
std::string title_text(const ScreenContext& context, const Screen& s) {
    std::string title = s.title != nullptr ? s.title : "";
    if (s.title_message != 0)
        title = catalogue::fill_text(context.message_text(s.title_message), title);
    if (title.size() > title_limit)
        title.resize(title_limit);
    return title;
}

// Shared by the resting and focused boxes, which differ only in colour. The guard brings the
// cursor back only if it was shown on entry.
void outline(SoftwareCursor& cursor, const ScreenItem& item, int colour) {
    CursorHidden hidden(cursor);
    bgi::setcolor(colour);
    bgi::rectangle(item.x1, item.y1, item.x2, item.y2);
}

}  // namespace

// The rules run at half the title's height and stop about 10 pixels short of the text. With maxx
// 639 and a title 200 by 16, r is 7 and g is 209: the left rule covers 0 to 209, the right one 430
// to 639, and the centred title starts at 219.
void draw_title_bar(const ScreenLimits& limits, int title_width, int title_height) {
    const int maxx = limits.maxx, maxy = limits.maxy;
    const int r = title_height / 2 - 1;
    const int g = (maxx - title_width) / 2 - 10;
    bgi::setcolor(bgi::LIGHTGRAY);
    bgi::line(0, r, g, r);
    bgi::line(2, r + 2, g, r + 2);
    bgi::line(maxx - g, r, maxx, r);
    bgi::line(maxx - g, r + 2, maxx - 2, r + 2);
    // Four points without a return to the first leave the top side open, where the rules and the
    // title stand.
    const int outer[] = {0, r, 0, maxy, maxx, maxy, maxx, r};
    bgi::drawpoly(4, outer);
    const int inner[] = {2, r + 2, 2, maxy - 2, maxx - 2, maxy - 2, maxx - 2, r + 2};
    bgi::drawpoly(4, inner);
}

void draw_screen(ScreenContext& context, Screen& s) {
    // Hidden directly and not through a guard, because the cursor must be shown at the end even if
    // it was hidden before. The guards inside the calls below find it hidden and leave it so.
    context.cursor.hide();
    fill_background(context.limits);
    use_text_style();
    // This string must outlive title_label, which only points into it.
    const std::string title = title_text(context, s);
    const int width = bgi::textwidth(title.c_str());
    draw_title_bar(context.limits, width, bgi::textheight(title.c_str()));
    const ScreenLabel title_label{title.c_str(), 0,
                                  static_cast<std::int16_t>((context.limits.maxx - width) / 2), 0};
    draw_label(context, title_label, bgi::WHITE);
    for (std::uint16_t i = 0; i < s.box_count; ++i) box_at_rest(context.cursor, s.items[i]);
    for (std::uint16_t i = 0; i < s.label_count; ++i) label_at_rest(context, s.labels[i]);
    // Only the screen pointer changes here; the focus indexes stay as the caller left them.
    context.focus.screen = &s;
    context.cursor.show();
}

const char* label_text(const ScreenContext& context, const ScreenLabel& label) {
    // A nonzero message number wins over the literal text, and a null text becomes an empty
    // string.
    if (label.message != 0)
        return context.message_text(label.message);
    return label.text != nullptr ? label.text : "";
}

void draw_label(ScreenContext& context, const ScreenLabel& label, int colour) {
    CursorHidden hidden(context.cursor);
    bgi::setcolor(colour);
    // The colour is already set when the wrapped layout is tried; if that reports the message as
    // drawn, the plain text must not be drawn over it.
    if (context.layouts != nullptr &&
        catalogue::draw_wrapped_message(label.message, *context.layouts))
        return;
    bgi::outtextxy(label.x, label.y, label_text(context, label));
}

void label_at_rest(ScreenContext& context, const ScreenLabel& label) {
    draw_label(context, label, bgi::LIGHTGRAY);
}

void label_focused(ScreenContext& context, const ScreenLabel& label) {
    draw_label(context, label, bgi::WHITE);
}

void box_at_rest(SoftwareCursor& cursor, const ScreenItem& item) {
    outline(cursor, item, bgi::LIGHTGRAY);
}

void box_focused(SoftwareCursor& cursor, const ScreenItem& item) {
    outline(cursor, item, bgi::WHITE);
}

}  // namespace screen
