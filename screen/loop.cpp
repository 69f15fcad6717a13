// The menu's pointer helpers around the screen loop.
#include "screen/loop.h"

namespace screen {

bool follow_mouse(ScreenContext& context) {
    const std::optional<PointerStep> step = follow_pointer(context);
    return step && step->left_pressed();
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

}  // namespace screen
