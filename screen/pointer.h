// The pointer: polled readings turned into the MouseState's press and
// release edges.
#pragma once

#include <cstdint>

#include "device/driver.h"
#include "screen/screen_records.h"

namespace screen {

// Where readings come from: the driver's function 3 for the menu, an event
// slot for the panel, a script in tests.
class PointerSource {
  public:
    virtual ~PointerSource() = default;
    virtual device::MouseReading read() = 0;
};

// Mouse function 3 on interrupt 0x33.
class DriverPointer final : public PointerSource {
  public:
    device::MouseReading read() override;
};

// One poll: previous buttons := buttons, then buttons and position from the source.
void poll_mouse(PointerSource& source, MouseState& mouse);

}  // namespace screen
