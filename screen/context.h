// What the drawing and input operations of one program share, passed by
// reference: the focus, the mouse and its cursor, the input sources and how
// keys are read, the wrapped messages and the screen limits.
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

// One per program, over the program's own screen record (see Focus).
template <typename ScreenRecord>
struct BasicContext {
    Focus<ScreenRecord>& focus;
    MouseState& mouse;  // where the cursor is shown again after a drawing
    SoftwareCursor& cursor;
    KeySource& keys;
    PointerSource& pointer;
    const catalogue::LayoutSet* layouts = nullptr;  // wrapped messages; none when null
    ScreenLimits limits;
    MessageLookup message_text = default_message_lookup();
    KeyReading key_reading = KeyReading::whole_keys;
};
using ScreenContext = BasicContext<Screen>;

}  // namespace screen
