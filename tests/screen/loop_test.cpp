#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "screen/loop.h"
#include "toolkit_rig.h"

namespace screen_test {
namespace {

using screen::ScreenItem;
using screen::ScreenResult;

// Ends on Esc with cancel and on a press of item 1 with OK; notes the rest.
class Handler final : public screen::ScreenHandler {
  public:
    ScreenResult on_key(screen::Key key) override {
        keys.push_back(key);
        return key == screen::key::esc ? ScreenResult::cancel : ScreenResult::stay;
    }
    ScreenResult on_press(std::int16_t item) override {
        presses.push_back(item);
        return item == 1 ? ScreenResult::ok : ScreenResult::stay;
    }
    std::vector<screen::Key> keys;
    std::vector<std::int16_t> presses;
};

class Loop : public Toolkit {
  protected:
    void SetUp() override {
        Toolkit::SetUp();
        s.items = items.data();
        s.hit_count = s.box_count = 2;
        focus.screen = &s;
        cursor.show_at(0, 0);
    }
    std::array<ScreenItem, 2> items = {{{100, 100, 200, 130}, {300, 100, 400, 130}}};
    screen::Screen s;
    Handler handler;
};

TEST_F(Loop, KeysAndPressesGoToTheHandlerUntilItGivesAResult) {
    script.keys({'a', 0, 80});
    script.pointer(150, 110);     // a move alone is no press
    script.click(150, 110);       // item 0
    script.click(10, 300);        // no item
    script.pointer(650, 490, 1);  // no item, cursor clamped
    script.pointer(650, 490, 1);  // held: no second press
    script.pointer(650, 490, 0);
    script.click(297, 95);  // the cursor square reaches item 1
    EXPECT_EQ(screen::run_screen(context, handler), ScreenResult::ok);
    EXPECT_EQ(handler.keys, (std::vector<screen::Key>{'a', screen::key::down}));
    EXPECT_EQ(handler.presses, (std::vector<std::int16_t>{0, -1, -1, 1}));
    EXPECT_EQ(cursor.drawn_x(), 297);

    script.keys({'q', 27});
    EXPECT_EQ(screen::run_screen(context, handler), ScreenResult::cancel);
    EXPECT_FALSE(script.ran_out);
    EXPECT_TRUE(script.done());
}

// A screen that reads codes as typed, with a pass of its own and the
// pointer's events: what each hook sees, in the order the loop calls them.
class TracingHandler final : public screen::ScreenHandler {
  public:
    ScreenResult on_key(screen::Key key) override {
        trace.push_back("key " + std::to_string(key));
        return key == screen::key::esc ? ScreenResult::cancel : ScreenResult::stay;
    }
    ScreenResult on_press(std::int16_t item) override {
        trace.push_back("press " + std::to_string(item));
        return ScreenResult::stay;
    }
    ScreenResult on_pass() override {
        ++passes;
        return ScreenResult::stay;
    }
    ScreenResult on_pointer(const screen::PointerStep& step) override {
        trace.push_back("step " + std::to_string(step.events));
        return step.left_released() && step.reading.x == 0 ? ScreenResult::ok : ScreenResult::stay;
    }
    std::vector<std::string> trace;
    int passes = 0;
};

TEST_F(Loop, CodesAsTypedComeOneAPassWithThePassAndThePointersEvents) {
    context.key_reading = screen::KeyReading::codes_as_typed;
    script.keys({0, 80, 'P'});  // Down's second code equals the letter's
    script.click(150, 110);
    script.click(0, 300);
    TracingHandler tracing;
    EXPECT_EQ(screen::run_screen(context, tracing), ScreenResult::ok);
    // The polled pointer gives a step every pass, a press or release as its
    // edge; the press goes to on_press before its step goes to on_pointer.
    const std::vector<std::string> expected = {
        "key 0",  "step 0", "key 80",   "step 0", "key 80", "press 0",
        "step 2", "step 4", "press -1", "step 2", "step 4",
    };
    EXPECT_EQ(tracing.trace, expected);
    EXPECT_EQ(tracing.passes, 6);  // one a pass, keys or none
    EXPECT_FALSE(script.ran_out);
}

// A key typed while the button is held ends the wait for the release and
// is left for the caller; the release is still waited for once it comes next.
TEST_F(Loop, AKeyWhileTheButtonIsHeldEndsTheWaitForTheRelease) {
    script.pointer(150, 110, 1);
    script.keys({'\t'});
    script.pointer(160, 115, 0);
    ASSERT_TRUE(screen::follow_mouse(context));
    screen::wait_release(context);
    EXPECT_FALSE(script.starved);
    EXPECT_EQ(mouse.buttons & 1u, 1u);
    EXPECT_EQ(screen::poll_key(script), screen::key::tab);
    screen::wait_release(context);
    EXPECT_EQ(mouse.buttons & 1u, 0u);
    EXPECT_EQ(cursor.drawn_x(), 160);
    EXPECT_FALSE(script.starved);
    EXPECT_TRUE(script.done());
}

}  // namespace
}  // namespace screen_test
