// The screen loop.
#include "screen/loop.h"

#include "screen/hit_test.h"

namespace screen {

bool follow_mouse(ScreenContext& context) {
    poll_mouse(context.pointer, context.mouse);
    context.cursor.move(context.mouse.x, context.mouse.y);
    return context.mouse.pressed();
}

// Ends at the first poll that finds the left button up, which is the release
// when it was held; waiting for a release edge alone would hang when the
// button had come up before the call. A key that waits ends it too and is
// left to the caller: a key source that is not read (an input script goes on
// only once its keys are read) would otherwise never let the release come.
void wait_release(ScreenContext& context) {
    do {
        follow_mouse(context);
    } while ((context.mouse.buttons & 1u) != 0 && !context.keys.key_waiting());
}

std::int16_t item_under_mouse(const ScreenContext& context) {
    if (context.focus.screen == nullptr)
        return -1;
    return hit_test(*context.focus.screen, context.mouse.x, context.mouse.y);
}

ScreenResult run_screen(ScreenContext& context, ScreenHandler& handler) {
    for (;;) {
        if (const auto key = poll_key(context.keys)) {
            const ScreenResult result = handler.on_key(*key);
            if (result != ScreenResult::stay)
                return result;
        }
        if (follow_mouse(context)) {
            const ScreenResult result = handler.on_press(item_under_mouse(context));
            if (result != ScreenResult::stay)
                return result;
        }
    }
}

}  // namespace screen
