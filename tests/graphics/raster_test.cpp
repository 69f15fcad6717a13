/*
 * Draws shapes, images and text through the bgi functions and checks the result by reading single
 * pixels and metrics back. The drawing state lives behind those functions, not in the fixture, so
 * it carries over from one call to the next. The fixture therefore clears the screen and resets
 * the colours before each test, while fonts and character sizes are left to the tests that use
 * them. Shape tests compare small areas as text pictures; glyph tests draw a string alone and
 * compare lists of lit pixels.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "platform/graphics/bgi.h"

namespace {

class Raster : public ::testing::Test {
  protected:
    // Text style and user character size are not reset here, so a test that draws or measures text
    // has to set them first.
    void SetUp() override {
        bgi::cleardevice();
        bgi::setcolor(bgi::WHITE);
        bgi::setfillstyle(bgi::SOLID_FILL, bgi::WHITE);
    }

    // Rows of the area at (x, y) with one character per pixel: '.' for
    // colour 0, else the hexadecimal colour index.
    static std::vector<std::string> area(int x, int y, int width, int height) {
        std::vector<std::string> rows;
        for (int r = 0; r < height; ++r) {
            std::string row;
            for (int c = 0; c < width; ++c) {
                // Pixels off the screen read as 0, so an area reaching past an edge shows '.'
                // there.
                const int colour = bgi::getpixel(x + c, y + r);
                // The colour indexes the digit string directly and must be 0 to 15; 10 gives 'A'.
                row += colour == 0 ? '.' : "0123456789ABCDEF"[colour];
            }
            rows.push_back(row);
        }
        return rows;
    }
};

TEST_F(Raster, FilledTriangleHasItsInteriorInTheFillColourAndTheOutlineOnTop) {
    bgi::setfillstyle(bgi::SOLID_FILL, bgi::RED);
    bgi::setcolor(bgi::WHITE);
    const int triangle[] = {1, 1, 9, 1, 5, 5};  // closing edge implied
    bgi::fillpoly(3, triangle);
    const std::vector<std::string> expected = {
        "...........",  //
        ".FFFFFFFFF.",  //
        "..F44444F..",  //
        "...F444F...",  //
        "....F4F....",  //
        ".....F.....",  //
        "...........",
    };
    EXPECT_EQ(area(0, 0, 11, 7), expected);
}

TEST_F(Raster, FillpolyUsesTheEvenOddRule) {
    // A square drawn twice round: every interior point is crossed twice.
    bgi::setfillstyle(bgi::SOLID_FILL, bgi::GREEN);
    bgi::setcolor(bgi::WHITE);
    // Both squares are closed within one list of ten points. The link from (0, 0) to (2, 2) is
    // walked again by the implied closing edge, so it cancels out in the even-odd count. Going
    // left from (1, 4) crosses one edge, x = 0; from (4, 4) it crosses two, x = 2 and x = 0.
    const int outer_inner[] = {0, 0, 8, 0, 8, 8, 0, 8, 0, 0, 2, 2, 6, 2, 6, 6, 2, 6, 2, 2};
    bgi::fillpoly(10, outer_inner);
    EXPECT_EQ(bgi::getpixel(1, 4), bgi::GREEN);  // between the two squares
    EXPECT_EQ(bgi::getpixel(4, 4), bgi::BLACK);  // inside both: even
}

TEST_F(Raster, RectangleAndLinesIncludeBothCornersAndDrawpolyStaysOpen) {
    bgi::setcolor(bgi::LIGHTGRAY);
    bgi::rectangle(2, 1, 6, 3);
    const std::vector<std::string> expected = {
        "........",  //
        "..77777.",  //
        "..7...7.",  //
        "..77777.",  //
        "........",
    };
    EXPECT_EQ(area(0, 0, 8, 5), expected);

    bgi::cleardevice();
    bgi::setcolor(bgi::YELLOW);
    // A closing edge from (4, 4) back to (0, 0) would pass through (2, 2), which is why that pixel
    // is probed below.
    const int open[] = {0, 0, 4, 0, 4, 4};
    bgi::drawpoly(3, open);
    EXPECT_EQ(bgi::getpixel(0, 0), bgi::YELLOW);
    EXPECT_EQ(bgi::getpixel(4, 4), bgi::YELLOW);
    EXPECT_EQ(bgi::getpixel(2, 2), bgi::BLACK);  // no closing edge
}

TEST_F(Raster, PutimageNotPutInvertsAndCopyPutRestores) {
    // Lays out all sixteen colours as a 4 by 4 block, colour c in column c % 4 and row c / 4;
    // colour 6 lands at (12, 21).
    for (int c = 0; c < 16; ++c) bgi::putpixel(10 + c % 4, 20 + c / 4, c);
    std::vector<std::uint8_t> saved(bgi::imagesize(10, 20, 13, 23));
    // A four-byte header, then one byte per pixel. This is an ASSERT because getimage writes into
    // the buffer next.
    ASSERT_EQ(saved.size(), 4u + 16u);
    bgi::getimage(10, 20, 13, 23, saved.data());
    EXPECT_EQ(saved[0], 3);  // width - 1
    EXPECT_EQ(saved[2], 3);  // height - 1

    bgi::putimage(10, 20, saved.data(), bgi::NOT_PUT);
    // Inverting the four colour bits turns c into 15 - c, for example 5 into 10.
    for (int c = 0; c < 16; ++c) EXPECT_EQ(bgi::getpixel(10 + c % 4, 20 + c / 4), 15 - c) << c;
    EXPECT_EQ(bgi::getpixel(14, 20), 0);  // nothing outside the image

    bgi::putimage(10, 20, saved.data(), bgi::COPY_PUT);
    for (int c = 0; c < 16; ++c) EXPECT_EQ(bgi::getpixel(10 + c % 4, 20 + c / 4), c);
}

TEST_F(Raster, NothingIsDrawnOutsideTheScreen) {
    bgi::line(-20, 5, 3, 5);
    EXPECT_EQ(area(0, 5, 5, 1), std::vector<std::string>{"FFFF."});
    // Only the top and left sides reach the screen. The other two must vanish, not be pulled in to
    // column 639 or row 479.
    bgi::rectangle(636, 476, 700, 500);
    EXPECT_EQ(area(635, 475, 5, 5),
              (std::vector<std::string>{".....", ".FFFF", ".F...", ".F...", ".F..."}));
    // Shapes, images and text across every edge: the sanitizers watch the writes.
    const int big[] = {-100, -100, 800, -50, 700, 600, -50, 500};
    bgi::fillpoly(4, big);
    // The size depends on the extent only: 8 by 8 here, the same as the block from -4 to 3 read
    // next.
    std::vector<std::uint8_t> image(bgi::imagesize(0, 0, 7, 7));
    bgi::getimage(-4, -4, 3, 3, image.data());
    EXPECT_EQ(image[4], 0);  // off the screen reads as 0
    bgi::putimage(636, 476, image.data(), bgi::NOT_PUT);
    bgi::putimage(-4, -4, image.data(), bgi::COPY_PUT);
    bgi::settextstyle(bgi::SMALL_FONT, bgi::HORIZ_DIR, 10);
    bgi::outtextxy(600, 460, "Wj");
    bgi::outtextxy(-30, -30, "Wj");
    bgi::settextstyle(bgi::DEFAULT_FONT, bgi::HORIZ_DIR, 3);
    bgi::outtextxy(630, 470, "W");
    // Both points lie inside the big polygon but one step past the last column and row, so 0 shows
    // that the fill did not reach them.
    EXPECT_EQ(bgi::getpixel(640, 0), 0);
    EXPECT_EQ(bgi::getpixel(0, 480), 0);
}

struct TextCase {
    int mult, div;
    int height;    // of any text
    int width_a;   // advance of a typical character
    int width_mm;  // "mm": each advance truncated on its own
};

TEST_F(Raster, SmallFontMetricsAtTheUserSizes) {
    // Heights and advances are the 1/1 values scaled and truncated: at 14/10 the height 9 gives
    // 12.6, so 12. One "m" is 9 wide and also becomes 12, so "mm" is 24, whereas scaling the sum
    // 18 would give 25. The 1/1 case must stay last, because the USER_CHAR_SIZE check after the
    // loop expects its height.
    const TextCase cases[] = {{5, 3, 15, 10, 30}, {14, 10, 12, 8, 24}, {1, 1, 9, 6, 18}};
    for (const TextCase& c : cases) {
        bgi::settextstyle(bgi::SMALL_FONT, bgi::HORIZ_DIR, 1);
        // Has to follow settextstyle, whose numbered size would otherwise replace this factor.
        bgi::setusercharsize(c.mult, c.div, c.mult, c.div);
        EXPECT_EQ(bgi::textheight("Sp"), c.height) << c.mult << "/" << c.div;
        EXPECT_EQ(bgi::textwidth("a"), c.width_a) << c.mult << "/" << c.div;
        EXPECT_EQ(bgi::textwidth("mm"), c.width_mm) << c.mult << "/" << c.div;
        EXPECT_EQ(bgi::textwidth("a b"), 2 * c.width_a + bgi::textwidth(" "));
    }
    // Numbered sizes replace the user factor; USER_CHAR_SIZE brings it back.
    bgi::settextstyle(bgi::SMALL_FONT, bgi::HORIZ_DIR, 4);
    EXPECT_EQ(bgi::textheight("x"), 9);
    bgi::settextstyle(bgi::SMALL_FONT, bgi::HORIZ_DIR, 6);
    EXPECT_EQ(bgi::textheight("x"), 15);
    bgi::settextstyle(bgi::SMALL_FONT, bgi::HORIZ_DIR, bgi::USER_CHAR_SIZE);
    EXPECT_EQ(bgi::textheight("x"), 9);  // the 1/1 set last

    bgi::settextstyle(bgi::DEFAULT_FONT, bgi::HORIZ_DIR, 1);
    EXPECT_EQ(bgi::textwidth("abc"), 24);
    EXPECT_EQ(bgi::textheight("abc"), 8);
    bgi::settextstyle(bgi::DEFAULT_FONT, bgi::HORIZ_DIR, 2);
    EXPECT_EQ(bgi::textwidth("abc"), 48);
}

TEST_F(Raster, SmallFontTextHangsFromItsTopLeftWithTheBaselineAtTextheight) {
    bgi::settextstyle(bgi::SMALL_FONT, bgi::HORIZ_DIR, 1);
    bgi::setusercharsize(5, 3, 5, 3);
    bgi::outtextxy(100, 50, "H");
    // Each extreme starts beyond the screen on the far side, so the first white pixel replaces it
    // and an empty screen fails the checks.
    int top = 480, bottom = -1, leftmost = 640;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            if (bgi::getpixel(x, y) == bgi::WHITE) {
                top = std::min(top, y), bottom = std::max(bottom, y);
                leftmost = std::min(leftmost, x);
            }
    EXPECT_EQ(bottom, 50 + 15);    // on the baseline
    // 6 units times 5/3 is 10 pixels, so the top row is 55 and the baseline row 65.
    EXPECT_EQ(top, 50 + 15 - 10);  // cap height 6 units
    EXPECT_GE(leftmost, 100);
    EXPECT_LT(leftmost, 100 + 10);
}

// Offsets instead of screen positions let glyphs from separate drawings be compared directly.
struct Pixels {
    std::vector<std::pair<int, int>> lit;  // (x, y) relative to the drawing point
    bool has(int x, int y) const {
        return std::find(lit.begin(), lit.end(), std::make_pair(x, y)) != lit.end();
    }
};

// Draws `text` alone at (100, 100) and collects its pixels.
Pixels drawn(const char* text) {
    // Wipes whatever was drawn before, so a caller keeps the returned pixels, not the screen.
    bgi::cleardevice();
    bgi::outtextxy(100, 100, text);
    Pixels pixels;
    // The scan starts 40 pixels above and left of the drawing point, so stray pixels on those
    // sides are collected too, with negative offsets.
    for (int y = 60; y < 160; ++y)
        for (int x = 60; x < 200; ++x)
            if (bgi::getpixel(x, y) != 0)
                pixels.lit.emplace_back(x - 100, y - 100);
    return pixels;
}

// The choice stays in force for later drawing and measuring, so it comes before any call to drawn
// or textwidth that depends on it.
void use_font(bool small) {
    if (small) {
        bgi::settextstyle(bgi::SMALL_FONT, bgi::HORIZ_DIR, 1);
        bgi::setusercharsize(5, 3, 5, 3);
    } else {
        bgi::settextstyle(bgi::DEFAULT_FONT, bgi::HORIZ_DIR, 1);
    }
}

// An umlaut is its base letter, pixel for pixel, plus dots above the
// letter's body, apart from it and within the text height; in the small font
// the dots of the small letters stand in the rows of the dot of "i". The 8x8
// font squeezes its capitals to make room for the dots, so there only the
// small letters are compared.
TEST_F(Raster, UmlautsAreTheirBaseLettersWithTwoDotsAbove) {
    const struct {
        const char* umlaut;
        const char* base;
    } letters[] = {{"\x84", "a"}, {"\x94", "o"}, {"\x81", "u"},
                   {"\x8E", "A"}, {"\x99", "O"}, {"\x9A", "U"}};
    for (bool small : {true, false}) {
        use_font(small);
        // Drawn once per font, after the font is chosen, since the dot's rows differ between
        // fonts.
        const Pixels dot_of_i = drawn("i");
        for (const auto& l : letters) {
            const bool capital = l.base[0] < 'a';
            if (capital && !small)
                continue;
            SCOPED_TRACE(std::string(small ? "small " : "8x8 ") + l.base);
            const Pixels umlaut = drawn(l.umlaut), base = drawn(l.base);
            EXPECT_EQ(bgi::textwidth(l.umlaut), bgi::textwidth(l.base));
            // Stops the test before the division by the pixel count below.
            ASSERT_FALSE(base.lit.empty());
            int base_top = 1000, middle = 0;
            // y grows downwards, so the smallest y is the top row; middle sums the x values and
            // becomes their mean after the division.
            for (auto [x, y] : base.lit) base_top = std::min(base_top, y), middle += x;
            middle /= static_cast<int>(base.lit.size());
            int left = 0, right = 0;
            for (auto [x, y] : base.lit) EXPECT_TRUE(umlaut.has(x, y)) << x << "," << y;
            for (auto [x, y] : umlaut.lit) {
                if (base.has(x, y))
                    continue;
                // Leaves at least one empty row: with the body starting at row 5, dots may reach
                // row 3 but not row 4.
                EXPECT_LT(y, base_top - 1) << x << "," << y;
                EXPECT_GE(y, 0);
                // A pixel exactly on the middle column counts as right.
                ++(x < middle ? left : right);
                if (small && !capital) {
                    bool in_dot_row = false;
                    // The drawing of "i" includes its stem, so only its rows above the letter's
                    // body count as dot rows.
                    for (auto [ix, iy] : dot_of_i.lit)
                        in_dot_row = in_dot_row || (iy == y && iy < base_top - 1);
                    EXPECT_TRUE(in_dot_row) << x << "," << y;
                }
            }
            EXPECT_GT(left, 0);
            // Equal counts, with left above zero, mean that there are dot pixels on both sides and
            // as many on each.
            EXPECT_EQ(left, right);
        }
    }
}

TEST_F(Raster, CharactersWithoutGlyphsDrawNothing) {
    for (bool small : {true, false}) {
        use_font(small);
        SCOPED_TRACE(small ? "small" : "8x8");
        // Shows that this font does draw a high character, so the empty results below are not just
        // a font that draws nothing.
        EXPECT_FALSE(drawn("\xE1").lit.empty());  // sharp s
        EXPECT_TRUE(drawn("\x01\x0A\x1F").lit.empty());
        // A character without a glyph still advances the text like a space.
        EXPECT_EQ(bgi::textwidth("\x01"), bgi::textwidth(" "));
    }
    // The loop ends on the 8x8 font, so the small one is chosen again.
    use_font(true);
    EXPECT_TRUE(drawn("\x82\xC9\xFF").lit.empty());  // letters the small font lacks
    EXPECT_EQ(bgi::textwidth("\x82"), bgi::textwidth(" "));
}

TEST_F(Raster, RegistrationSucceedsUnlessTheTestHookAsksOtherwise) {
    EXPECT_EQ(bgi::registerbgidriver(bgi::LinkedDriver::egavga), bgi::VGA);
    EXPECT_EQ(bgi::registerbgifont(bgi::LinkedFont::small), bgi::SMALL_FONT);
    bgi::testing::fail_next_driver_registration();
    EXPECT_LT(bgi::registerbgidriver(bgi::LinkedDriver::egavga), 0);
    // The requested failure applies to one registration only; the next succeeds again.
    EXPECT_EQ(bgi::registerbgidriver(bgi::LinkedDriver::egavga), bgi::VGA);
    bgi::testing::fail_next_font_registration();
    EXPECT_LT(bgi::registerbgifont(bgi::LinkedFont::small), 0);
    // The mode starts at -1 so that a call that leaves it unset cannot pass by chance.
    int driver = bgi::DETECT, mode = -1;
    bgi::detectgraph(&driver, &mode);
    EXPECT_EQ(driver, bgi::VGA);
    EXPECT_EQ(mode, bgi::VGAHI);
    bgi::viewporttype view;
    bgi::getviewsettings(&view);
    // The edges are inclusive, so 639 and 479 describe the full 640 by 480 screen.
    EXPECT_EQ(view.right, 639);
    EXPECT_EQ(view.bottom, 479);
}

}  // namespace
