/*
 * Draws whole screens, focus changes and single labels into the in-process framebuffer, then reads
 * pixels back and judges them by colour. The fixture describes one screen through arrays it owns,
 * and a test may alter that description before drawing. In the focus test draw_screen comes first
 * because it puts the screen in the focus state, and refresh_focus takes no screen argument. The
 * mouse cursor is painted into the same framebuffer, so a test that has drawn a screen hides it
 * before sampling the frames, boxes and labels.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "platform/graphics/bgi.h"
#include "screen/draw.h"
#include "screen/focus.h"
#include "screen/graphics.h"
#include "toolkit_rig.h"

namespace screen_test {
namespace {

using screen::ScreenItem;
using screen::ScreenLabel;

class Drawing : public Toolkit {
  protected:
    void SetUp() override {
        // The base set-up clears texts() and starts graphics, so the messages have to be entered
        // after it.
        Toolkit::SetUp();
        texts()[1001] = "%s Launch Configuration Menu";
        texts()[2003] = "OK";
        texts()[1009] = "All trademarks are the property of their respective owners.";
        s.title = "Main Menu";
        s.items = items.data();
        // All three items take the mouse but just the first two get an outline, which lets the
        // tests tell a label's highlight from a box's.
        s.hit_count = 3;
        s.box_count = 2;
        s.labels = labels.data();
        s.label_count = 3;
    }

    // Counts of WHITE and LIGHTGRAY pixels inside the rectangle.
    static std::pair<int, int> text_colours(int x1, int y1, int x2, int y2) {
        int white = 0, grey = 0;
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x) {
                // Each comparison adds 0 or 1 and other colours count for neither, so {0, n} is
                // text at rest and {n, 0} is highlighted text.
                white += bgi::pixel_at(x, y) == bgi::WHITE;
                grey += bgi::pixel_at(x, y) == bgi::LIGHTGRAY;
            }
        return {white, grey};
    }

    // Checks the title rules and the double frame around a title `title`.
    void expect_title_bar(const std::string& title) {
        screen::use_text_style();
        const int w = bgi::textwidth(title.c_str());
        const int r = bgi::textheight(title.c_str()) / 2 - 1;
        // g is the last column of the left rule, ten pixels short of the centred title. A title
        // 201 pixels wide gives (639 - 201) / 2 - 10 = 209, and the right rule then starts at the
        // mirrored column 430.
        const int g = (639 - w) / 2 - 10;
        // With r at 0 the check above the rules would cover no rows and pass unseen. A failure
        // here leaves this helper, not the calling test.
        ASSERT_GT(r, 0);
        EXPECT_TRUE(all_of(0, r, g, r, bgi::LIGHTGRAY));
        EXPECT_TRUE(all_of(2, r + 2, g, r + 2, bgi::LIGHTGRAY));
        EXPECT_TRUE(all_of(639 - g, r, 639, r, bgi::LIGHTGRAY));
        EXPECT_TRUE(all_of(639 - g, r + 2, 637, r + 2, bgi::LIGHTGRAY));
        // Open where the title stands, and nothing above the rules.
        EXPECT_TRUE(all_of(g + 1, r, g + 5, r + 2, bgi::BLUE));
        EXPECT_TRUE(all_of(634 - g, r, 638 - g, r + 2, bgi::BLUE));
        EXPECT_TRUE(all_of(0, 0, 20, r - 1, bgi::BLUE));
        EXPECT_TRUE(all_of(0, r + 1, 0, r + 1, bgi::LIGHTGRAY));  // the outer frame goes down
        EXPECT_TRUE(all_of(1, r + 1, g, r + 1, bgi::BLUE));       // between the rules
        // The two frames.
        EXPECT_TRUE(all_of(0, r, 0, 479, bgi::LIGHTGRAY));
        EXPECT_TRUE(all_of(639, r, 639, 479, bgi::LIGHTGRAY));
        EXPECT_TRUE(all_of(0, 479, 639, 479, bgi::LIGHTGRAY));
        EXPECT_TRUE(all_of(2, r + 2, 2, 477, bgi::LIGHTGRAY));
        EXPECT_TRUE(all_of(637, r + 2, 637, 477, bgi::LIGHTGRAY));
        EXPECT_TRUE(all_of(2, 477, 637, 477, bgi::LIGHTGRAY));
        EXPECT_TRUE(all_of(1, r + 2, 1, 478, bgi::BLUE));
        EXPECT_TRUE(all_of(3, 478, 636, 478, bgi::BLUE));
        EXPECT_TRUE(all_of(638, r + 1, 638, 478, bgi::BLUE));
    }

    std::array<ScreenItem, 3> items = {{
        {100, 100, 200, 130}, {300, 100, 400, 130}, {100, 200, 200, 230},  // hit region only
    }};
    std::array<ScreenLabel, 3> labels = {{
        {"Exit", 0, 110, 102},
        {"", 2003, 310, 102},
        {"Third", 0, 110, 202},
    }};
    screen::Screen s;
};

TEST_F(Drawing, ScreenIsBlueWithTitleRulesDoubleFrameAndBoxesAtRest) {
    mouse.x = 500;
    mouse.y = 300;
    bgi::cleardevice();
    screen::draw_screen(context, s);
    EXPECT_EQ(focus.screen, &s);
    // The cursor is shown at the mouse, over the background.
    EXPECT_TRUE(all_of(500, 300, 507, 307, 15 - bgi::BLUE));
    cursor.hide();
    EXPECT_TRUE(all_of(450, 250, 600, 400, bgi::BLUE));

    expect_title_bar("Main Menu");
    EXPECT_TRUE(outlined(100, 100, 200, 130, bgi::LIGHTGRAY));
    EXPECT_TRUE(outlined(300, 100, 400, 130, bgi::LIGHTGRAY));
    EXPECT_EQ(pixel(100, 200), bgi::BLUE);  // beyond the box count: no box
    // Labels at rest, each in LIGHTGRAY.
    for (const auto& area : {std::array{101, 101, 199, 129}, std::array{301, 101, 399, 129},
                             std::array{101, 201, 199, 229}}) {
        // The areas start one pixel inside the outlines, whose LIGHTGRAY would otherwise count as
        // text.
        const auto [white, grey] = text_colours(area[0], area[1], area[2], area[3]);
        EXPECT_EQ(white, 0);
        EXPECT_GT(grey, 0);
    }
}

TEST_F(Drawing, TitleMessageFormatsTheTitle) {
    s.title = "Dark Forces";
    s.title_message = 1001;
    screen::draw_screen(context, s);
    cursor.hide();
    expect_title_bar("Dark Forces Launch Configuration Menu");
}

TEST_F(Drawing, RefreshFocusRedrawsOnlyBoxesAndLabelsThatChanged) {
    screen::draw_screen(context, s);
    focus.previous_item = focus.previous_label = -1;
    focus.item = focus.label = 0;
    screen::refresh_focus(context);
    cursor.hide();
    EXPECT_TRUE(outlined(100, 100, 200, 130, bgi::WHITE));
    EXPECT_GT(text_colours(101, 101, 199, 129).first, 0);
    EXPECT_EQ(text_colours(101, 101, 199, 129).second, 0);

    // The previous indexes are left to set_focus here: box 0 goes back to LIGHTGRAY only if the
    // refresh learns that it had the focus before.
    screen::set_focus(focus, 1);
    screen::refresh_focus(context);
    cursor.hide();
    EXPECT_TRUE(outlined(100, 100, 200, 130, bgi::LIGHTGRAY));
    EXPECT_EQ(text_colours(101, 101, 199, 129).first, 0);
    EXPECT_TRUE(outlined(300, 100, 400, 130, bgi::WHITE));
    EXPECT_EQ(text_colours(301, 101, 399, 129).second, 0);

    // Item 2 is no box: only its label lights up.
    screen::set_focus(focus, 2);
    screen::refresh_focus(context);
    cursor.hide();
    EXPECT_TRUE(outlined(300, 100, 400, 130, bgi::LIGHTGRAY));
    EXPECT_EQ(pixel(100, 200), bgi::BLUE);
    EXPECT_GT(text_colours(101, 201, 199, 229).first, 0);

    // Item and label move separately; -1 and out-of-range indexes draw nothing.
    focus.previous_item = 2;
    // Item 2 has no box and label 7 is past the three labels, so the one visible change is label 2
    // going back to LIGHTGRAY.
    focus.item = -1;
    focus.previous_label = 2;
    focus.label = 7;
    screen::refresh_focus(context);
    cursor.hide();
    EXPECT_GT(text_colours(101, 201, 199, 229).second, 0);
    EXPECT_EQ(text_colours(101, 201, 199, 229).first, 0);
}

TEST_F(Drawing, WrappedMessageLabelIsLaidOutInItsBoxInstead) {
    const catalogue::WrappedMessage wrapped[] = {{1009, 1, 30, 420, 610, 475}};
    const catalogue::LayoutSet layouts{0, nullptr, 1, wrapped};
    context.layouts = &layouts;
    bgi::cleardevice();
    // Message 1009 is in the layouts, so its text goes to the rectangle 30, 420 to 610, 475 and
    // the label's own place at 200, 100 has to stay empty.
    screen::draw_label(context, ScreenLabel{"", 1009, 200, 100}, bgi::WHITE);
    EXPECT_TRUE(all_of(190, 90, 400, 140, bgi::BLACK));
    EXPECT_GT(text_colours(30, 420, 610, 475).first, 0);

    bgi::cleardevice();
    screen::draw_label(context, ScreenLabel{"", 2003, 200, 100}, bgi::WHITE);  // not wrapped
    EXPECT_GT(text_colours(195, 95, 260, 130).first, 0);
    EXPECT_TRUE(all_of(30, 420, 610, 475, bgi::BLACK));
}

}  // namespace
}  // namespace screen_test
