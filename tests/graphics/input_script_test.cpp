/*
 * Checks parse_script on text held in memory, without running any step. Small builders make the
 * expected steps, setting just the fields their kind uses, and the results are compared as whole
 * steps. One test covers accepted spellings, the other the line number and exact message of
 * refused ones.
 */
#include "platform/graphics/input_script.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::input::parse_script;
using platform::input::ScriptStep;
using Kind = ScriptStep::Kind;

// The kind stays at its default, which has to equal what the reader gives both key and type lines,
// or the comparisons fail.
ScriptStep keys(std::vector<std::uint8_t> codes) {
    ScriptStep step;
    step.codes = std::move(codes);
    return step;
}
ScriptStep mouse(int x, int y) {
    ScriptStep step;
    step.kind = Kind::mouse_move;
    step.x = x, step.y = y;
    return step;
}
// Button 0 stands for press and release, 1 for rpress and rrelease.
ScriptStep button(int which, bool pressed) {
    ScriptStep step;
    step.kind = Kind::button;
    step.button = which, step.pressed = pressed;
    return step;
}
ScriptStep wait(long count) {
    ScriptStep step;
    step.kind = Kind::wait;
    step.count = count;
    return step;
}
ScriptStep shot(Kind kind, std::string path) {
    ScriptStep step;
    step.kind = kind;
    step.path = std::move(path);
    return step;
}
ScriptStep device(std::vector<std::pair<std::string, std::int32_t>> fields) {
    ScriptStep step;
    step.kind = Kind::device;
    step.fields = std::move(fields);
    return step;
}

TEST(InputScript, EveryStepKindInAnyCaseWithCommentsBlankLinesAndCrLf) {
    const auto script = parse_script(
        "# a comment\r\n"
        "\n"
        "   \t\n"
        "  # an indented comment\n"
        "KEY Enter f10 greyDelete 0 59 a\r\n"
        "  type  Two words\n"
        "Mouse -5 700\n"
        "press\nrelease\nRPRESS\nrrelease\n"
        "wait 0\nwait 100000000\n"
        "shot a.png\nwindowshot b.png\nWholeWindowShot c.png\n"
        "device pitch=-5 buttons=3\n"
        "device buttons=0x04 yaw=0xFFFF x=-0x8000\n"
        "key Space");
    // The message is read only when the assertion fails, and then there is an error to read it
    // from.
    ASSERT_FALSE(script.error) << script.error->message;
    // Named keys may give two codes: f10 gives 0, 68 and greyDelete 224, 83. Only one space after
    // "type" is dropped, so the second one becomes the first key. Device values keep their sign as
    // written: 0xFFFF is 65535, -0x8000 is -32768.
    const std::vector<ScriptStep> expected = {
        keys({13, 0, 68, 224, 83, 0, 59, 'a'}),
        keys({' ', 'T', 'w', 'o', ' ', 'w', 'o', 'r', 'd', 's'}),
        mouse(-5, 700),
        button(0, true),
        button(0, false),
        button(1, true),
        button(1, false),
        wait(0),
        wait(100000000),
        shot(Kind::shot, "a.png"),
        shot(Kind::window_shot, "b.png"),
        shot(Kind::whole_window_shot, "c.png"),
        device({{"pitch", -5}, {"buttons", 3}}),
        device({{"buttons", 4}, {"yaw", 0xFFFF}, {"x", -32768}}),
        keys({32}),
    };
    EXPECT_EQ(script.steps, expected);
    EXPECT_TRUE(parse_script("").steps.empty());
}

TEST(InputScript, TheFirstBadLineIsReportedWithItsNumberAndTheStepsBeforeIt) {
    const struct {
        const char* text;
        std::size_t line;
        const char* message;
    } cases[] = {
        {"key Enter\n# note\n\njump\nkey Hyper\n", 4, "unknown step 'jump'"},
        {"key Hyper\n", 1, "unknown key 'Hyper'"},
        {"key GreyEnter\n", 1, "unknown key 'GreyEnter'"},
        {"key 256\n", 1, "unknown key '256'"},
        {"key\n", 1, "'key' needs a key name or code"},
        {"type\n", 1, "'type' needs a text"},
        {"mouse 1\n", 1, "'mouse' takes 2 argument(s)"},
        {"mouse 1 y\n", 1, "'mouse' takes two numbers"},
        {"mouse 1 32768\n", 1, "'mouse' takes two numbers"},
        {"press now\n", 1, "'press' takes 0 argument(s)"},
        {"wait x\n", 1, "'wait' takes a count"},
        {"wait -1\n", 1, "'wait' takes a count"},
        {"wait 100000001\n", 1, "'wait' takes a count"},
        {"shot\n", 1, "'shot' takes 1 argument(s)"},
        {"device\n", 1, "'device' needs field=value pairs"},
        {"device pitch\n", 1, "'pitch' is not field=value"},
        {"device pitch=\n", 1, "bad number in 'pitch=' (16 bits)"},
        {"device x=1 nonsense=1\n", 1,
         "'nonsense' is not a device field (x y z pitch roll yaw buttons)"},
        {"device roll=70000\n", 1, "bad number in 'roll=70000' (16 bits)"},
        {"device roll=0x10000\n", 1, "bad number in 'roll=0x10000' (16 bits)"},
        {"device roll=-32769\n", 1, "bad number in 'roll=-32769' (16 bits)"},
        {"device roll=0x\n", 1, "bad number in 'roll=0x' (16 bits)"},
    };
    for (const auto& c : cases) {
        const auto script = parse_script(c.text);
        // Ends the test here when no error came back, because the next lines dereference it.
        ASSERT_TRUE(script.error) << c.text;
        EXPECT_EQ(script.error->line, c.line) << c.text;
        EXPECT_EQ(script.error->message, c.message) << c.text;
    }
    // Reading stops at the bad line: keys 1 and 2 are kept, key 3 never becomes a step.
    const auto partial = parse_script("key 1\nkey 2\nbad\nkey 3\n");
    EXPECT_EQ(partial.steps, (std::vector<ScriptStep>{keys({1}), keys({2})}));
}

}  // namespace
