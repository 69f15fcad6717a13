/*
 * Runs parse_reading_setting over a table of texts and compares the outcome, the field name and
 * the value of each result.
 */
#include "platform/machine/reading_setting.h"

#include <gtest/gtest.h>

namespace {

using platform::mousedrv::parse_reading_setting;
using Outcome = platform::mousedrv::ReadingSetting::Outcome;

// A number may lie between -32768 and 65535, so both signed and unsigned words fit; 70000 and
// -32769 fall just outside. Field names are matched by case, and spaces are refused.
TEST(ReadingSetting, FieldsTakeDecimalOrHexNumbersOfSixteenBits) {
    const struct {
        const char* text;
        Outcome outcome;
        const char* field;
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
    // Failed rows still check the other members: the value is 0, and the field holds the text
    // before the first equals sign. "roll=1=2" thus gives roll with a bad number, while "buttons",
    // which has no sign, gives an empty field.
    for (const auto& c : cases) {
        const auto setting = parse_reading_setting(c.text);
        EXPECT_EQ(setting.outcome, c.outcome) << c.text;
        EXPECT_EQ(setting.field, c.field) << c.text;
        EXPECT_EQ(setting.value, c.value) << c.text;
    }
}

}  // namespace
