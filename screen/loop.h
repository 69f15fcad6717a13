// The modal screen loop of both programs: keys to the screen's handler, a
// pass of the handler's own, the cursor following the pointer, presses to
// the handler with the item under the cursor.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "screen/context.h"
#include "screen/hit_test.h"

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
    // Once a pass, after the key: live readouts.
    virtual ScreenResult on_pass() { return ScreenResult::stay; }
    // Every pointer step, after its press: what its other events do.
    virtual ScreenResult on_pointer(const PointerStep&) { return ScreenResult::stay; }
};

// The items of a menu screen that take part in hit testing. A program with
// a screen record of its own gives its overload beside the record.
inline std::span<const ScreenItem> hit_items(const Screen& s) {
    return {s.items, s.hit_count};
}

// One pointer poll; on a step the cursor moves to the mouse. nullopt: no step.
template <typename ScreenRecord>
std::optional<PointerStep> follow_pointer(BasicContext<ScreenRecord>& context) {
    const std::optional<PointerStep> step = poll_mouse(context.pointer, context.mouse);
    if (step)
        context.cursor.move(context.mouse.x, context.mouse.y);
    return step;
}

// follow_pointer; true on a press.
bool follow_mouse(ScreenContext& context);

// Follows the mouse until a poll finds the left button released, or until a
// key waits (the key is left for the caller to read).
void wait_release(ScreenContext& context);

// The item of the current screen under the mouse, -1 for none.
template <typename ScreenRecord>
std::int16_t item_under_mouse(const BasicContext<ScreenRecord>& context) {
    if (context.focus.screen == nullptr)
        return -1;
    return hit_test(hit_items(*context.focus.screen), context.mouse.x, context.mouse.y);
}

// Runs without waiting until the handler gives a result other than stay.
// Each pass: a waiting key (read as the context says), the handler's pass,
// then the pointer's step: the cursor follows it, a left press goes to
// on_press with the item under the cursor, and the step to on_pointer.
template <typename ScreenRecord>
ScreenResult run_screen(BasicContext<ScreenRecord>& context, ScreenHandler& handler) {
    const auto ended = [](ScreenResult result) { return result != ScreenResult::stay; };
    for (;;) {
        if (const std::optional<Key> key = poll_key(context.keys, context.key_reading))
            if (const ScreenResult result = handler.on_key(*key); ended(result))
                return result;
        if (const ScreenResult result = handler.on_pass(); ended(result))
            return result;
        const std::optional<PointerStep> step = follow_pointer(context);
        if (!step)
            continue;
        if (step->left_pressed())
            if (const ScreenResult result = handler.on_press(item_under_mouse(context));
                ended(result))
                return result;
        if (const ScreenResult result = handler.on_pointer(*step); ended(result))
            return result;
    }
}

}  // namespace screen
