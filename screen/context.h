// What the drawing and input operations of one program share, passed by
// reference: the focus, the mouse and its cursor, the input sources, the
// wrapped messages and the screen limits.
#pragma once

#include <cstdint>

#include "catalogue/layout.h"
#include "screen/cursor.h"
#include "screen/keys.h"
#include "screen/pointer.h"
#include "screen/screen_records.h"

namespace screen {

// The right and bottom pixel of the screen.
struct ScreenLimits {
    std::int16_t maxx = 639;
    std::int16_t maxy = 479;
};

// Where message texts come from: the loaded catalogue, or a table in tests.
using MessageLookup = const char* (*)(std::uint16_t message);
MessageLookup default_message_lookup();

struct ScreenContext {
    FocusState& focus;
    MouseState& mouse;
    SoftwareCursor& cursor;
    KeySource& keys;
    PointerSource& pointer;
    const catalogue::LayoutSet* layouts = nullptr;  // wrapped messages; none when null
    ScreenLimits limits;
    MessageLookup message_text = default_message_lookup();
};

}  // namespace screen
