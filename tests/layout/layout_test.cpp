/*
 * Lays out messages in boxes on the emulated screen and compares every pixel with the same rows
 * drawn by plain text output at positions worked out by hand. A test fills the `texts` map, which
 * the layout code reads through test_text, describes a box, and compares the frame from `laid_out`
 * with the one from `drawn`. Screen, colour and character size are global state, so the fixture
 * resets them before each test. Layouts that end the program run in a child process, which leaves
 * its output in a file. The last test compares coordinates instead of pixels.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "catalogue/layout.h"
#include "platform/graphics/bgi.h"

namespace {

using catalogue::TextBox;
using catalogue::WrappedMessage;

// Global because the text source is a plain function pointer and can't carry state. test_text
// hands out pointers into these strings, so the map must not change while a layout runs.
std::map<std::uint16_t, std::string> texts;
const char* test_text(std::uint16_t message) {
    const auto found = texts.find(message);
    return found != texts.end() ? found->second.c_str() : "";
}

using Frame = std::vector<std::uint8_t>;
Frame capture() {
    Frame frame;
    for (int y = 0; y < bgi::screen_height; ++y)
        for (int x = 0; x < bgi::screen_width; ++x) frame.push_back(bgi::pixel_at(x, y));
    return frame;
}

struct Text {
    int x, y;
    std::string text;
};

// The width depends on the global character size, so that is set first. Afterwards the size is
// 5/3, not whatever the caller had set.
int width(const char* text, int mult = 5, int div = 3) {
    bgi::setusercharsize(mult, div, mult, div);
    const int w = bgi::textwidth(text);
    bgi::setusercharsize(5, 3, 5, 3);
    return w;
}

class Layout : public ::testing::Test {
  protected:
    // The threadsafe style starts the test program again for a death test's child, so this
    // function runs there too. The text source is set each time because
    // TextsComeFromTheCatalogueByDefault leaves it null.
    void SetUp() override {
        ::testing::GTEST_FLAG(death_test_style) = "threadsafe";
        texts.clear();
        catalogue::set_layout_text_source(&test_text);
        bgi::cleardevice();
        bgi::settextstyle(bgi::SMALL_FONT, bgi::HORIZ_DIR, 1);
        bgi::setusercharsize(5, 3, 5, 3);
        bgi::setcolor(bgi::WHITE);
    }

    // The screen as the plain text output of `lines` draws it.
    static Frame drawn(const std::vector<Text>& lines, int colour = bgi::WHITE, int mult = 5,
                       int div = 3) {
        bgi::cleardevice();
        bgi::setcolor(colour);
        bgi::setusercharsize(mult, div, mult, div);
        for (const Text& line : lines) bgi::outtextxy(line.x, line.y, line.text.c_str());
        bgi::setusercharsize(5, 3, 5, 3);
        return capture();
    }

    template <typename Draw>
    static Frame laid_out(Draw draw) {
        bgi::cleardevice();
        draw();
        return capture();
    }

    // What a layout that ends the program printed (the death test's child
    // runs in a process of its own, so the name has no process id).
    std::string report_path() const {
        return ::testing::TempDir() + "layout_report_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name();
    }
    // Reads and removes it.
    std::string report() const {
        std::stringstream text;
        {
            std::ifstream in(report_path());
            text << in.rdbuf();
        }
        std::remove(report_path().c_str());
        return text.str();
    }
};

constexpr catalogue::Alignment left_aligned = catalogue::Alignment::left;

TEST_F(Layout, LineFeedsEndingAndStartingTwoMessagesLeaveOneEmptyRow) {
    texts = {{1, "First line\n"}, {2, "\nThird line"}, {3, "First line\n\n  Second"}};
    const std::uint16_t two[] = {1, 2};
    // The box spans x 10 to 600 and y 0 to 100. The two line feeds, one from each message, leave
    // the middle row empty, so the third row is at 26 + 2 * 16 = 58.
    const TextBox box{two, 2, 10, 0, 600, 100, catalogue::TextStyle::normal, left_aligned};
    // Three rows of 16 pixels in 100: offset (100 - 48) / 2.
    EXPECT_EQ(laid_out([&] { catalogue::layout_text_box(box, 1); }),
              drawn({{10, 26, "First line "}, {10, 58, "Third line "}}));

    // Blank space after a line feed is skipped: two line feeds, one break.
    const std::uint16_t one[] = {3};
    const TextBox single{one, 1, 10, 0, 600, 100, catalogue::TextStyle::normal, left_aligned};
    EXPECT_EQ(laid_out([&] { catalogue::layout_text_box(single, 1); }),
              drawn({{10, 34, "First line "}, {10, 50, "Second "}}));
}

TEST_F(Layout, SecondMessageContinuesTheRowOrStartsTheNextWhenItsWordDoesNotFit) {
    texts = {{4, "Press the"}, {5, "red button"}};
    const std::uint16_t messages[] = {4, 5};
    const TextBox wide{messages, 2, 0, 0, 600, 40, catalogue::TextStyle::normal, left_aligned};
    EXPECT_EQ(laid_out([&] { catalogue::layout_text_box(wide, 1); }),
              drawn({{0, 12, "Press the red button"}}));

    // "red" does not fit after "Press the"; the joining space is not counted.
    const int narrow = width("Press the") + width("re");
    // The second row has to fit in one piece, or the layout would need a third.
    ASSERT_GE(narrow, width("red button"));
    const TextBox box{
        messages,    2, 0, 0, static_cast<std::int16_t>(narrow), 40, catalogue::TextStyle::normal,
        left_aligned};
    EXPECT_EQ(laid_out([&] { catalogue::layout_text_box(box, 1); }),
              drawn({{0, 4, "Press the "}, {0, 20, "red button "}}));
    // Just wide enough for "Press the" and "red" with no space between them. The fit test accepts
    // that, so the drawn row, which does have the space, reaches past the right edge by its width.
    const TextBox exact{messages,
                        2,
                        0,
                        0,
                        static_cast<std::int16_t>(width("Press thered")),
                        40,
                        catalogue::TextStyle::normal,
                        left_aligned};
    EXPECT_EQ(laid_out([&] { catalogue::layout_text_box(exact, 1); }),
              drawn({{0, 4, "Press the red"}, {0, 20, "button "}}));
}

TEST_F(Layout, AlignmentCountsTheTrailingSpaceOfARow) {
    texts = {{6, "OK"}};
    // The space after OK belongs to the row, so right alignment leaves it between the word and the
    // box edge at 300.
    const int row = width("OK ");
    const std::uint16_t message[] = {6};
    using catalogue::Alignment;
    struct Case {
        Alignment alignment;
        int x;
    };
    const Case cases[] = {{Alignment::centred, 100 + (200 - row) / 2},
                          {Alignment::right, 100 + 200 - row},
                          {Alignment::left, 100}};
    for (const Case& c : cases) {
        const Frame expected = drawn({{c.x, 12, "OK "}}, bgi::LIGHTGRAY);
        const TextBox box{message, 1, 100, 0, 300, 40, catalogue::TextStyle::normal, c.alignment};
        EXPECT_EQ(laid_out([&] { catalogue::layout_text_box(box, 0); }), expected) << c.x;
        const WrappedMessage wrapped{6, 1, 100, 0, 300, 40, c.alignment};
        // A WrappedMessage is drawn in the colour that is set at the time, whereas the normal
        // style of a TextBox picks its own.
        bgi::setcolor(bgi::LIGHTGRAY);
        EXPECT_EQ(laid_out([&] { catalogue::layout_text_box(wrapped); }), expected) << c.x;
    }
}

TEST_F(Layout, WrappedRowsStartWithoutTheirLeadingSpaces) {
    texts = {{7, "alpha    beta"}};
    // Just wide enough for "alpha ", so beta wraps. With its leading spaces kept it would start to
    // the right of x = 20.
    const WrappedMessage box{7, 1, 20, 0, static_cast<std::int16_t>(20 + width("alpha ")), 32};
    EXPECT_EQ(laid_out([&] { catalogue::layout_text_box(box); }),
              drawn({{20, 0, "alpha  "}, {20, 16, "beta "}}));
}

TEST_F(Layout, RowsThatExactlyFillTheBoxAreDrawnFromItsTop) {
    texts = {{8, "One\nTwo"}};
    // Two rows of 16 fill the 32 pixels, so the offset is 0. The next test takes one pixel away,
    // and the layout gives up.
    const WrappedMessage box{8, 1, 0, 50, 300, 50 + 2 * 16};
    EXPECT_EQ(laid_out([&] { catalogue::layout_text_box(box); }),
              drawn({{0, 50, "One "}, {0, 66, "Two "}}));
}

TEST_F(Layout, OneRowTooManyPrintsThePiecesLastFirstAndEnds) {
    texts = {{9, "One\nTwo and"}, {10, "more"}};
    const std::uint16_t messages[] = {9, 10};
    const TextBox box{messages,    2, 0, 50, 300, 50 + 2 * 16 - 1, catalogue::TextStyle::normal,
                      left_aligned};
    // The layout ends the program with status 0 even for this error, so the printed report has to
    // show what happened. EXPECT_EXIT looks at standard error, hence the child sends its standard
    // output to a file.
    EXPECT_EXIT(
        {
            std::freopen(report_path().c_str(), "w", stdout);
            catalogue::layout_text_box(box, 0);
        },
        ::testing::ExitedWithCode(0), "");
    // The pieces are split at line feeds and between messages, so "Two and" and "more" are listed
    // apart although they could share a row.
    EXPECT_EQ(report(),
              "error : message too long\nThis messages is compose by the following strings\n\n"
              "more\nTwo and\nOne\n");
}

TEST_F(Layout, AWordWiderThanTheBoxPrintsItAndEnds) {
    texts = {{11, "An unbreakable word"}};
    // The height is ample, so the width alone can fail. "An" fits and isn't reported.
    const WrappedMessage box{11, 1, 0, 0, static_cast<std::int16_t>(width("unbreak")), 400};
    EXPECT_EXIT(
        {
            std::freopen(report_path().c_str(), "w", stdout);
            catalogue::layout_text_box(box);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(report(),
              "error : message too long\nThis messages content a word too long before a \\n \n"
              "unbreakable\n");
}

TEST_F(Layout, ParagraphStyleIsWhiteAtFourteenTenthsAndRestoresTheNormalSize) {
    texts = {{12, "Small print"}};
    const std::uint16_t message[] = {12};
    const TextBox paragraph{message,     1, 0, 0, 400, 40, catalogue::TextStyle::paragraph,
                            left_aligned};
    // Rows of 12 + 1 pixels: offset (40 - 13) / 2.
    EXPECT_EQ(laid_out([&] { catalogue::layout_text_box(paragraph, 0); }),
              drawn({{0, 13, "Small print "}}, bgi::WHITE, 14, 10));
    // Text at 5/3 is 15 pixels high; one pixel more makes the rows of 16 used in the other tests.
    EXPECT_EQ(bgi::textheight("Sp"), 15);

    const TextBox normal{message, 1, 0, 0, 400, 40, catalogue::TextStyle::normal, left_aligned};
    bgi::setusercharsize(14, 10, 14, 10);  // the normal style sets 5/3 itself
    EXPECT_EQ(laid_out([&] { catalogue::layout_text_box(normal, 0); }),
              drawn({{0, 12, "Small print "}}, bgi::LIGHTGRAY));
    // The second argument picks the colour of the normal style, 0 for light grey and 1 for white.
    // The paragraph style above is white even with 0.
    EXPECT_EQ(laid_out([&] { catalogue::layout_text_box(normal, 1); }),
              drawn({{0, 12, "Small print "}}, bgi::WHITE));
}

TEST_F(Layout, DrawWrappedMessageFindsTheFirstEntryWithTheNumber) {
    texts = {{1009, "All trademarks"}, {1010, "Other"}};
    // 1009 is listed twice. The earlier entry has to win, which puts the row at 100 + (40 - 16) /
    // 2 = 112.
    const WrappedMessage list[] = {
        {1010, 1, 0, 0, 300, 40}, {1009, 1, 30, 100, 610, 140}, {1009, 1, 0, 300, 300, 340}};
    const catalogue::LayoutSet set{0, nullptr, 3, list};
    bool found = false;
    EXPECT_EQ(laid_out([&] { found = catalogue::draw_wrapped_message(1009, set); }),
              drawn({{30, 112, "All trademarks "}}));
    EXPECT_TRUE(found);
    EXPECT_EQ(laid_out([&] { found = catalogue::draw_wrapped_message(1011, set); }), drawn({}));
    EXPECT_FALSE(found);
}

TEST_F(Layout, TextsComeFromTheCatalogueByDefault) {
    catalogue::set_layout_text_source(nullptr);
    const WrappedMessage box{0x8001, 1, 0, 0, 600, 40};
    EXPECT_EQ(laid_out([&] { catalogue::layout_text_box(box); }),
              drawn({{0, 12, "ERROR... No message found! "}}));
}

TEST_F(Layout, FitLabelGrowsTheRectangleAndPlacesTheLabel) {
    texts = {{1, "Set Directories"}};
    const int w = width("Set Directories"), h = 15;
    using catalogue::Alignment;
    using catalogue::Growth;
    struct Case {
        std::int16_t left, right;
        Growth growth;
        Alignment alignment;
        std::int16_t new_left, new_right, label_x;
    };
    // A wide box stays as it is; a narrow one (shortfall 2 * 5 + w - 21,
    // which is odd when w is even) grows right, both ways or left.
    const std::int16_t narrow_right =
        static_cast<std::int16_t>(100 + w - 11 + (w % 2 == 0 ? 0 : 1));
    // This is -21 for an even w and -20 for an odd one. Halving rounds towards zero, so growing
    // both ways moves each edge by 10 in either case: left becomes 90, and for -21 the box stays
    // one pixel short of 10 + w. The centred label is still placed by the full width, at 90 + (10
    // + 5) / 2 = 97.
    const int m = (narrow_right - 100) - (10 + w);
    ASSERT_LT(m, 0);
    const Case cases[] = {
        {100, 500, Growth::both_ways, Alignment::centred, 100, 500,
         static_cast<std::int16_t>(100 + (400 - w + 5) / 2)},
        {100, 500, Growth::rightward, Alignment::left, 100, 500, 105},
        {100, 500, Growth::leftward, Alignment::right, 100, 500,
         static_cast<std::int16_t>(500 - w - 10)},
        {100, narrow_right, Growth::rightward, Alignment::left, 100,
         static_cast<std::int16_t>(narrow_right - m), 105},
        {100, narrow_right, Growth::both_ways, Alignment::centred,
         static_cast<std::int16_t>(100 + m / 2), static_cast<std::int16_t>(narrow_right - m / 2),
         static_cast<std::int16_t>(100 + m / 2 + (narrow_right - m - 100 - w + 5) / 2)},
        {100, narrow_right, Growth::leftward, Alignment::left, static_cast<std::int16_t>(100 + m),
         narrow_right, static_cast<std::int16_t>(100 + m + 5)},
    };
    for (const Case& c : cases) {
        std::int16_t top = 40, left = c.left, bottom = 70, right = c.right, x = 0, y = 0;
        std::uint16_t message = 1;
        // The edges and the label position are passed as pointers, so fit_label changes the local
        // variables directly; the measured width comes back in the entry itself.
        catalogue::FitEntry entry{&top,     &left, &bottom,  &right,      &x, &y,
                                  &message, 0,     c.growth, c.alignment, 5};
        catalogue::fit_label(entry);
        const int growth = static_cast<int>(c.growth);
        EXPECT_EQ(left, c.new_left) << c.right << " growth " << growth;
        EXPECT_EQ(right, c.new_right) << c.right << " growth " << growth;
        EXPECT_EQ(x, c.label_x) << c.right << " growth " << growth;
        // (30 - 15) / 2 is 7, so y is 40 + 7 - 3 = 44 in each case. The box grows sideways; top
        // and bottom must stay.
        EXPECT_EQ(y, 40 + (30 - h) / 2 - 3);
        EXPECT_EQ(top, 40);
        EXPECT_EQ(bottom, 70);
        EXPECT_EQ(entry.width, w);
    }
}

}  // namespace
