// Drawing whole screens, their boxes and their labels.
#pragma once

#include <cstdint>

#include "screen/context.h"

namespace screen {

// Clears the screen to BLUE and draws the title, its rules and the double
// frame, the boxes and the labels at rest; makes `s` the current screen and
// leaves the cursor shown.
void draw_screen(ScreenContext& context, Screen& s);

// The two title rules each side of a title w by h pixels and the double
// frame they open into, in LIGHTGRAY.
void draw_title_bar(const ScreenLimits& limits, int title_width, int title_height);

// The label's text: its catalogue message, else its literal text.
const char* label_text(const ScreenContext& context, const ScreenLabel& label);
// In `colour`: laid out in its box when its message is a wrapped one, else
// at the label's position.
void draw_label(ScreenContext& context, const ScreenLabel& label, int colour);
void label_at_rest(ScreenContext& context, const ScreenLabel& label);
void label_focused(ScreenContext& context, const ScreenLabel& label);

// The item's outline, LIGHTGRAY at rest and WHITE focused.
void box_at_rest(SoftwareCursor& cursor, const ScreenItem& item);
void box_focused(SoftwareCursor& cursor, const ScreenItem& item);

}  // namespace screen
