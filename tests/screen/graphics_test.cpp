/*
 * Checks that starting graphics fixes the screen limits, colour and text style, that a failed
 * registration prints its message and hands back an exit status, and that two-code keys arrive as
 * one value. The tests run in the base fixture, where graphics has already been started once.
 */
#include <gtest/gtest.h>

#include "platform/graphics/bgi.h"
#include "screen/graphics.h"
#include "screen/keys.h"
#include "toolkit_rig.h"

namespace screen_test {
namespace {

TEST_F(Toolkit, GraphicsStartTakesTheLimitsFromTheViewportAndSetsTheTextStyle) {
    EXPECT_EQ(context.limits.maxx, 639);
    EXPECT_EQ(context.limits.maxy, 479);
    EXPECT_EQ(bgi::getcolor(), bgi::LIGHTGRAY);
    const int width = bgi::textwidth("Launch Game");
    // Startup already uses this 5/3 scale, so setting it again must not change the width.
    bgi::setusercharsize(5, 3, 5, 3);
    EXPECT_EQ(bgi::textwidth("Launch Game"), width);
}

TEST_F(Toolkit, RegistrationFailuresReportTheirMessageAndGiveTheStatusForMain) {
    texts()[6001] = "\nCould not register driver";
    texts()[6002] = "\nCould not register font";
    struct Case {
        void (*fail)();
        const char* output;
        int status;
    };
    const Case cases[] = {
        {&bgi::testing::fail_next_driver_registration, "\nCould not register driver", 255},
        {&bgi::testing::fail_next_font_registration, "\nCould not register font", 254},
    };
    for (const Case& c : cases) {
        c.fail();
        ::testing::internal::CaptureStdout();
        const screen::GraphicsStart start = screen::init_graphics(&test_text);
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), c.output);
        EXPECT_FALSE(start.started);
        EXPECT_EQ(start.exit_status, c.status);
    }
    // Each forced failure hits one registration, so a plain start works again.
    EXPECT_EQ(screen::start_graphics(), screen::GraphicsFailure::none);
}

TEST_F(Toolkit, ExtendedKeysFoldTheirPrefixIntoOneValue) {
    // A 0 or 224 takes the next code with it: 0, 72 is up, while 'a' and 13 stand alone.
    script.keys({0, 72, 224, 83, 'a', 13, 0, 15});
    EXPECT_EQ(screen::read_key(script), screen::key::up);
    EXPECT_EQ(screen::read_key(script), screen::key::del);
    EXPECT_EQ(screen::read_key(script), 'a');
    EXPECT_EQ(screen::poll_key(script), screen::key::enter);
    EXPECT_EQ(screen::poll_key(script), screen::key::shift_tab);
    script.pointer(1, 1);
    EXPECT_EQ(screen::poll_key(script), std::nullopt);
}

}  // namespace
}  // namespace screen_test
