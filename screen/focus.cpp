// The generic focus refresh.
#include "screen/focus.h"

#include "screen/draw.h"

namespace screen {
namespace {

bool drawn(std::int16_t index, std::uint16_t count) {
    return index >= 0 && index < count;  // -1: none
}

}  // namespace

// One guard spans all the redrawing, so the cursor does not go and come back for each box or
// label.
void refresh_focus(ScreenContext& context) {
    const FocusState& focus = context.focus;
    if (focus.screen == nullptr)
        return;
    const Screen& s = *focus.screen;
    CursorHidden hidden(context.cursor);
    // The old box goes to rest first, so the focused outline wins where the two share pixels. With
    // 4 boxes, a move from 2 to 5 only puts box 2 at rest, as 5 is past the count.
    if (focus.previous_item != focus.item) {
        if (drawn(focus.previous_item, s.box_count))
            box_at_rest(context.cursor, s.items[focus.previous_item]);
        if (drawn(focus.item, s.box_count))
            box_focused(context.cursor, s.items[focus.item]);
    }
    if (focus.previous_label != focus.label) {
        if (drawn(focus.previous_label, s.label_count))
            label_at_rest(context, s.labels[focus.previous_label]);
        if (drawn(focus.label, s.label_count))
            label_focused(context, s.labels[focus.label]);
    }
}

}  // namespace screen
