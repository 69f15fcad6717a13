/*
 * Checks the parsing of one `field=number` setting and of whole texts of seven-number readings,
 * each through a table of inputs and expected results. Both tests run every row with EXPECT checks
 * labelled by the row's text or name, so one bad row neither hides the others nor goes
 * unidentified. No state passes between rows.
 */
#include "platform/machine/reading_setting.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using base::driver::Reading;
using platform::mousedrv::parse_reading_setting;
using platform::mousedrv::parse_readings;
using Outcome = platform::mousedrv::ReadingSetting::Outcome;

// One range covers signed and unsigned words: -32768 and 65535 both pass, while -32769, 70000 and
// 0x10000 fall outside it. Names are case-sensitive, but the hex prefix may be 0x or 0X.
TEST(ReadingSetting, FieldsTakeDecimalOrHexNumbersOfSixteenBits) {
    const struct {
        const char* text;
        Outcome outcome;
        // Whatever stands before the '=' is reported even on failure, as in "wobble" or "roll";
        // without a '=' it is empty.
        const char* field;
        // Needs more than 16 bits to hold both -32768 and 65535; every failing row expects 0.
        std::int32_t value;
    } cases[] = {
        {"x=-5", Outcome::ok, "x", -5},
        {"y=0", Outcome::ok, "y", 0},
        {"z=-32768", Outcome::ok, "z", -32768},
        {"pitch=0x10", Outcome::ok, "pitch", 16},
        {"roll=65535", Outcome::ok, "roll", 65535},
        {"yaw=-0x8000", Outcome::ok, "yaw", -32768},
        {"buttons=0X0083", Outcome::ok, "buttons", 0x83},
        {"buttons=0xffff", Outcome::ok, "buttons", 0xFFFF},
        {"buttons", Outcome::not_a_setting, "", 0},
        {"", Outcome::not_a_setting, "", 0},
        {"wobble=1", Outcome::unknown_field, "wobble", 0},
        {"X=1", Outcome::unknown_field, "X", 0},
        {"=1", Outcome::unknown_field, "", 0},
        {"roll=70000", Outcome::bad_number, "roll", 0},
        {"roll=0x10000", Outcome::bad_number, "roll", 0},
        {"roll=-32769", Outcome::bad_number, "roll", 0},
        {"roll=", Outcome::bad_number, "roll", 0},
        {"roll=0x", Outcome::bad_number, "roll", 0},
        {"roll=1=2", Outcome::bad_number, "roll", 0},
        {"roll= 1", Outcome::bad_number, "roll", 0},
        {"roll=0x1g", Outcome::bad_number, "roll", 0},
    };
    for (const auto& c : cases) {
        const auto setting = parse_reading_setting(c.text);
        EXPECT_EQ(setting.outcome, c.outcome) << c.text;
        EXPECT_EQ(setting.field, c.field) << c.text;
        EXPECT_EQ(setting.value, c.value) << c.text;
    }
}

// Readings files are read as a stream a piece at a time: lines and words
// longer than a piece, or cut across pieces, read as they would whole.
TEST(ReadingsFile, LinesOfAnyLengthReadAsAStream) {
    const std::string widest = "+-0x0000000001";  // the longest word a reading takes
    std::string widest_line;
    // Seven 14-character words, six blanks and the newline make 105 characters.
    for (int word = 0; word < 7; ++word) widest_line += widest + (word < 6 ? " " : "\n");
    const std::string seven = "1 2 3 4 5 6 7\n";
    const struct {
        const char* name;
        // A std::string, so that the NUL row can carry its zero byte by giving the length, 15.
        std::string text;
        // Empty whenever an error is expected, even where a good line came before the bad one.
        std::vector<Reading> readings;
        std::string error;
    } cases[] = {
        {"blanks between words",
         "1" + std::string(300, ' ') + "2 3\t\t4 5 6\r 7\r\n",
         {{1, 2, 3, 4, 5, 6, 7}},
         ""},
        {"a word cut between pieces",
         std::string(125, ' ') + "12345 2 3 4 5 6 7",
         {{12345, 2, 3, 4, 5, 6, 7}},
         ""},
        {"the widest line", widest_line, {{-1, -1, -1, -1, -1, -1, -1}}, ""},
        {"a long comment",
         "#" + std::string(1000, 'x') + "\n" + seven + "1 2 3\n",
         {},
         "line 3: expected seven 16-bit numbers: x y z pitch roll yaw buttons"},
        {"a long line of words", seven + std::string(200, '1') + "\n", {}, "line 2: "},
        {"many words", seven + seven.substr(0, 12) + " 8 9 10\n", {}, "line 2: "},
        {"a NUL in a word", seven + std::string("1 2 3 4 5 6 7\0\n", 15), {}, "line 2: "},
    };
    for (const auto& c : cases) {
        const platform::mousedrv::ReadingsResult result = parse_readings(c.text);
        EXPECT_EQ(result.readings, c.readings) << c.name;
        EXPECT_EQ(result.error.substr(0, c.error.size()), c.error) << c.name;
        // An empty expected prefix matches any message, so this check is what catches an
        // unexpected error.
        EXPECT_EQ(result.error.empty(), c.error.empty()) << c.name;
    }
}

}  // namespace
