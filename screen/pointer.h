// The pointer: polled readings turned into the MouseState's press and
// release edges.
#pragma once

#include <cstdint>

#include "screen/screen_records.h"

namespace screen {

struct PointerReading {
    std::uint16_t buttons = 0;  // bit 0 left
    std::int16_t x = 0, y = 0;
};

// Where readings come from: the driver's function 3 for the menu, an event
// slot for the panel, a script in tests.
class PointerSource {
  public:
    virtual ~PointerSource() = default;
    virtual PointerReading read() = 0;
};

// Mouse function 3 on interrupt 0x33.
class DriverPointer final : public PointerSource {
  public:
    PointerReading read() override;
};

// One poll: previous buttons := buttons, then buttons and position from the source.
void poll_mouse(PointerSource& source, MouseState& mouse);

}  // namespace screen
