// The modal screen loop: keys to the screen's handler, the cursor following
// the mouse, presses to the handler with the item under the cursor.
#pragma once

#include <cstdint>

#include "screen/context.h"

namespace screen {

enum class ScreenResult : std::int16_t {
    stay = 0,
    ok = -1,
    cancel = -2,          // Cancel or Esc
    ended_by_press = -5,  // editing was ended by a press that the loop handles next
};

// One screen's reactions; each gives stay to go on or the loop's result.
class ScreenHandler {
  public:
    virtual ~ScreenHandler() = default;
    virtual ScreenResult on_key(Key key) = 0;
    virtual ScreenResult on_press(std::int16_t item) = 0;  // -1: no item
};

// poll_mouse and move the cursor to the mouse; true on a press.
bool follow_mouse(ScreenContext& context);

// Follows the mouse until a poll finds the left button released, or until a
// key waits (the key is left for the caller to read).
void wait_release(ScreenContext& context);

// The item of the current screen under the mouse, -1 for none.
std::int16_t item_under_mouse(const ScreenContext& context);

// Runs without waiting until the handler gives a result other than stay.
ScreenResult run_screen(ScreenContext& context, ScreenHandler& handler);

}  // namespace screen
