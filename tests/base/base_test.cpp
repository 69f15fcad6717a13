// The shared ASCII text and 16-bit word helpers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/text.h"
#include "base/words.h"

namespace {

TEST(Words, CutKeepsTheLow16BitsAsASignedWord) {
    EXPECT_EQ(base::cut16(0), 0);
    EXPECT_EQ(base::cut16(32767), 32767);
    // 32768 is 0x8000, which as a signed word is -32768; one below the range, -32769, ends in
    // 0x7FFF and wraps to 32767.
    EXPECT_EQ(base::cut16(32768), -32768);
    EXPECT_EQ(base::cut16(-32769), 32767);
    EXPECT_EQ(base::cut16(0x12345), 0x2345);
    EXPECT_EQ(base::cut16(-1), -1);
    EXPECT_EQ(base::cut16(65535), -1);
}

TEST(Text, CaseIsIgnoredForAsciiLettersOnly) {
    EXPECT_TRUE(base::equals_ignoring_case("DOOM2.EXE", "doom2.exe"));
    EXPECT_TRUE(base::equals_ignoring_case("", ""));
    EXPECT_FALSE(base::equals_ignoring_case("doom", "doom2"));
    // Both pairs differ only in bit 0x20, just as the two cases of a letter do, so a comparison
    // that merely masks that bit would fail here.
    EXPECT_FALSE(base::equals_ignoring_case("[", "{"));        // 0x5B and 0x7B are not letters
    EXPECT_FALSE(base::equals_ignoring_case("\xC4", "\xE4"));  // nor are bytes above 0x7F
    EXPECT_EQ(base::lower("Quake-1.EXE\xC4"), "quake-1.exe\xC4");
    EXPECT_EQ(base::ascii_upper('z'), 'Z');
    EXPECT_EQ(base::ascii_upper('@'), '@');
}

TEST(Text, HexDigitsOfEitherCase) {
    const std::string digits = "0123456789abcdefABCDEF";
    const int values[] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10,
                          11, 12, 13, 14, 15, 10, 11, 12, 13, 14, 15};
    for (std::size_t i = 0; i < digits.size(); ++i)
        EXPECT_EQ(base::hex_digit(digits[i]), values[i]);
    // Most of these stand directly beside a valid range, such as / before 0, : after 9 and @
    // before A. The explicit length 9 takes in the final zero character.
    for (char c : std::string("gG/:@`x \0", 9)) EXPECT_EQ(base::hex_digit(c), -1) << int(c);
}

TEST(Text, TrimDropsWhitespaceAtBothEnds) {
    EXPECT_EQ(base::trim_blanks("  Sensitivity = 100 \r\n"), "Sensitivity = 100");
    EXPECT_EQ(base::trim_blanks("\t\v\f"), "");
    EXPECT_EQ(base::trim_blanks(""), "");
    EXPECT_EQ(base::trim_blanks("x"), "x");
}

TEST(Text, DecimalsReadAsTheDosRuntimeDoesCutTo16Bits) {
    struct Row {
        const char* text;
        std::int16_t value;
    };
    // The value is reduced modulo 2^16: 65536 leaves 0, and -32769 leaves 0x7FFF. The last row
    // exceeds even 64 bits, so its digits can't simply be gathered in a 64-bit integer and cut
    // afterwards.
    const Row rows[] = {
        {"42", 42},
        {"-42", -42},
        {"+7", 7},
        {"12abc", 12},
        {"", 0},
        {"abc", 0},
        {"-", 0},
        {"32768", -32768},
        {"65536", 0},
        {"-32769", 32767},
        {"99999999999999999999", -1},  // 10^20 - 1 is 0xFFFF modulo 2^16
    };
    for (const Row& row : rows) EXPECT_EQ(base::parse_decimal16(row.text), row.value) << row.text;
}

TEST(Text, CopyIsCutToTheBufferAndTerminated) {
    char buffer[5] = {'x', 'x', 'x', 'x', 'x'};
    // The size counts the terminator, so five bytes hold four characters.
    base::copy_bounded("C:\\GAMES", buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "C:\\G");
    base::copy_bounded("AB", buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "AB");
    // With size 0 not even a terminator may be written, so the earlier text has to survive.
    base::copy_bounded("ignored", buffer, 0);
    EXPECT_STREQ(buffer, "AB");
}

TEST(Text, LinePiecesEndAtALineFeedOrAtTheBufferLimit) {
    using namespace std::string_literals;
    const std::string text = "ab\nabcdefg\n\nx\0y"s;
    std::vector<std::string> pieces;
    // next_line_piece advances pos itself. With limit 4, "abcdefg" and its line feed split into
    // "abcd" and "efg" plus the line feed, which just fits; the zero character does not end a
    // piece.
    for (std::size_t pos = 0; pos < text.size();)
        pieces.emplace_back(base::next_line_piece(text, pos, 4));
    const std::vector<std::string> expected = {"ab\n", "abcd", "efg\n", "\n", "x\0y"s};
    EXPECT_EQ(pieces, expected);
}

TEST(Text, LinePiecesMayAlsoEndAtACarriageReturn) {
    using namespace std::string_literals;
    // CR LF stays together where it fits, so CR CR LF gives a lone CR and then CR LF. "abc" and
    // its CR already fill the four characters, which leaves the LF to a piece of its own.
    const std::string text = "ab\rcd\r\n\r\r\nabc\r\nx\r"s;
    std::vector<std::string> pieces;
    for (std::size_t pos = 0; pos < text.size();)
        pieces.emplace_back(
            base::next_line_piece(text, pos, 4, base::LineEnds::line_feed_or_carriage_return));
    // A CR LF that the limit splits comes as two pieces, as with a line feed.
    const std::vector<std::string> expected = {"ab\r",  "cd\r\n", "\r", "\r\n",
                                               "abc\r", "\n",     "x\r"};
    EXPECT_EQ(pieces, expected);
}

TEST(Text, TheTrailingLineEndIsCrLfALineFeedOrACarriageReturn) {
    const struct {
        std::string_view text, line_end;
    } rows[] = {{"abc\r\n", "\r\n"}, {"abc\n", "\n"},  {"abc\r", "\r"}, {"abc", ""},
                {"\n\r", "\r"},      {"\r\n", "\r\n"}, {"", ""},        {"a\nb", ""}};
    for (const auto& row : rows) {
        EXPECT_EQ(base::trailing_line_end(row.text), row.line_end) << row.text;
        // The two helpers have to split the text without loss or overlap. For LF CR only the CR is
        // the line end, and the LF stays in the text.
        EXPECT_EQ(base::without_line_end(row.text),
                  row.text.substr(0, row.text.size() - row.line_end.size()));
    }
}

}  // namespace
