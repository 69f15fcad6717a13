// The panel's screens, items and focus ring.
#include "panel/panel_draw.h"

#include "base/driver_protocol.h"
#include "catalogue/catalogue.h"
#include "catalogue/layout.h"
#include "panel/panel_text.h"
#include "panel/pending_event.h"
#include "platform/graphics/bgi.h"
#include "screen/draw.h"
#include "screen/fill_box.h"

namespace panel {
namespace {

using screen::CursorHidden;
using screen::SoftwareCursor;

// The focus ring stands this far outside the item.
constexpr int ring_gap = 2;

// `grow` moves every side outward, so the focus ring, drawn with ring_gap, stands clear of the
// item's own outline; 0 draws on the item's corners themselves.
void outline(const PanelItem& item, int colour, int grow = 0) {
    bgi::setcolor(colour);
    bgi::rectangle(item.x1 - grow, item.y1 - grow, item.x2 + grow, item.y2 + grow);
}

// The text is measured and drawn at the current text size. A redraw in another colour covers the
// old caption only when the size is still the same.
void draw_caption(const PanelItem& item, int colour) {
    const char* text = catalogue::message_text(item.caption);
    const CaptionPoint at = caption_position(item, bgi::textwidth(text), bgi::textheight(text));
    bgi::setcolor(colour);
    bgi::outtextxy(at.x, at.y, text);
}

// BLUE is also what item_unfocused erases the focus ring with. The two must stay the same, or a
// lost focus leaves a visible frame.
void fill_background() {
    screen::fill_rectangle(0, 0, panel_maxx, panel_maxy, bgi::BLUE, bgi::BLUE);
}

void draw_title(std::uint16_t title) {
    const char* text = catalogue::message_text(title);
    const int width = bgi::textwidth(text);
    screen::draw_title_bar({panel_maxx, panel_maxy}, width, bgi::textheight(text));
    bgi::setcolor(bgi::WHITE);
    // A title 200 pixels wide starts at x = (639 - 200) / 2 = 219.
    bgi::outtextxy((panel_maxx - width) / 2, 0, text);
}

}  // namespace

bool extended(const DriverEvent& event) {
    return (event.events & base::driver::mouse_event::extended) != 0;
}

std::optional<DriverEvent> SlotEvents::take() {
    const PendingEvent* slot = waiting_event();
    if (slot == nullptr)
        return std::nullopt;
    // The fields are copied before the slot is cleared, because from then on the handler may fill
    // it again. The device record is not part of the copy.
    const DriverEvent event{{slot->buttons, slot->x, slot->y}, slot->events};
    clear_pending_event();
    return event;
}

std::optional<screen::PointerStep> PanelPointer::next_step(const screen::MouseState&) {
    const std::optional<DriverEvent> event = source_.take();
    if (!event || extended(*event))
        return std::nullopt;
    // Extended events have already returned above, so they do not use up this drop. A nullopt can
    // therefore also mean that an event was taken and discarded.
    if (first_to_drop_) {
        first_to_drop_ = false;
        return std::nullopt;
    }
    return event;
}

void draw_panel_screen(PanelContext& context, PanelScreen& s) {
    {
        CursorHidden hidden(context.cursor);
        fill_background();
        set_normal_text_size();
        draw_title(s.title);
        for (std::uint16_t i = 0; i < s.text_box_count; ++i)
            catalogue::layout_text_box(s.text_boxes[i], 0);
        // Captions are drawn at the current size, so it is set again in case a text box was laid
        // out in another.
        set_normal_text_size();
        for (std::uint16_t i = 0; i < s.item_count; ++i) item_at_rest(context.cursor, s.items[i]);
        context.focus.screen = &s;
    }
    context.cursor.show();
}

// For an item from (100, 362) to (189, 392) and a centred caption of 20 by 10 pixels, x is 100 +
// (89 - 20 + 5) / 2 = 137 and y is (30 - 10) / 2 + 362 - 3 = 369.
CaptionPoint caption_position(const PanelItem& item, int width, int height) {
    const int y = (item.y2 - item.y1 - height) / 2 + item.y1 - 3;
    switch (item.alignment) {
        case Alignment::centred:
            return {item.x1 + (item.x2 - item.x1 - width + 5) / 2, y};
        case Alignment::left:
            return {item.x1 + 3, y};
        default:
            return {item.x2 - width + 2, y};
    }
}

void item_at_rest(SoftwareCursor& cursor, const PanelItem& item) {
    CursorHidden hidden(cursor);
    outline(item, bgi::LIGHTGRAY);
    draw_caption(item, bgi::LIGHTGRAY);
}

void item_lit(SoftwareCursor& cursor, const PanelItem& item) {
    CursorHidden hidden(cursor);
    outline(item, bgi::WHITE);
    draw_caption(item, bgi::LIGHTGRAY);
}

void item_focused(SoftwareCursor& cursor, const PanelItem& item) {
    CursorHidden hidden(cursor);
    // This draws the caption in LIGHTGRAY; the WHITE one must come after it to stay on top.
    item_lit(cursor, item);
    outline(item, bgi::WHITE, ring_gap);
    draw_caption(item, bgi::WHITE);
}

void item_unfocused(SoftwareCursor& cursor, const PanelItem& item) {
    CursorHidden hidden(cursor);
    outline(item, bgi::LIGHTGRAY);
    outline(item, bgi::BLUE, ring_gap);
    draw_caption(item, bgi::LIGHTGRAY);
}

void fill_item(SoftwareCursor& cursor, const PanelItem& item, std::int16_t inset, int fill,
               int outline_colour) {
    CursorHidden hidden(cursor);
    screen::fill_rectangle(item.x1 + inset, item.y1 + inset, item.x2 - inset, item.y2 - inset, fill,
                           outline_colour);
    // Comes after the fill, which would otherwise paint over the caption.
    draw_caption(item, outline_colour == bgi::WHITE ? bgi::WHITE : bgi::LIGHTGRAY);
}

void refresh_focus(PanelContext& context) {
    const PanelFocus& focus = context.focus;
    if (focus.screen == nullptr || focus.previous_item == focus.item)
        return;
    CursorHidden hidden(context.cursor);
    const auto valid = [&](std::int16_t index) {
        return index >= 0 && index < focus.screen->item_count;
    };
    // The old ring is erased first: where the rings of close neighbours overlap, erasing it later
    // would cut into the new one. The range check skips -1 and also an index past this screen's
    // items.
    if (valid(focus.previous_item))
        item_unfocused(context.cursor, focus.screen->items[focus.previous_item]);
    if (valid(focus.item))
        item_focused(context.cursor, focus.screen->items[focus.item]);
}

void draw_arrow(SoftwareCursor& cursor, const PanelItem& item, screen::ArrowDirection direction,
                int fill, int outline_colour) {
    const screen::ScreenItem box{item.x1, item.y1, item.x2, item.y2};
    screen::draw_arrow(cursor, box, direction, fill, outline_colour, panel_arrow_inset);
}

}  // namespace panel
