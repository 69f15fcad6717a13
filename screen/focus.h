// Moving the focus between the boxes and labels of the current screen.
#pragma once

#include "screen/context.h"

namespace screen {

// Redraws what changed between the previous and the focused indexes: the
// previous box and label at rest, the focused ones focused. Only boxes below
// the box count and labels below the label count are drawn. Callers set the
// previous and focused indexes first.
void refresh_focus(ScreenContext& context);

// previous := focused, then item and label focus := index; no drawing.
template <typename ScreenRecord>
void set_focus(Focus<ScreenRecord>& focus, std::int16_t index) {
    focus.previous_item = focus.item;
    focus.previous_label = focus.label;
    focus.item = index;
    focus.label = index;
}

}  // namespace screen
