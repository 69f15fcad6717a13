// The launcher's argument vector built from the game, the alternate line
// and the menu's own arguments.
#include <gtest/gtest.h>

#include "menu/launch.h"

namespace {

using Words = std::vector<std::string>;

// The alternate line is split at spaces, tabs, CR, LF, VT and FF, with runs of them yielding no
// empty words. The menu's arguments are not split or filtered, so the empty string after "a" stays
// an argument of its own.
TEST(LauncherArguments, WordsOfTheAlternateLineThenTheMenusArguments) {
    const struct {
        const char* alternate;
        Words menu_args;
        Words expected;
    } cases[] = {
        {"", {}, {"vslaunch", "doom"}},
        {"\n", {"-warp", "1"}, {"vslaunch", "doom", "-warp", "1"}},
        {"  two \t  words  ", {}, {"vslaunch", "doom", "two", "words"}},
        {"run.bat x\r\n", {"a", ""}, {"vslaunch", "doom", "run.bat", "x", "a", ""}},
        {"\v\fone", {}, {"vslaunch", "doom", "one"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.alternate);
        EXPECT_EQ(menu::launcher_arguments("doom", c.alternate, c.menu_args), c.expected);
    }
}

// Vslaunch, dark and w0 to w59 take indexes 0 to 61, so the menu's arguments begin at 62. Those
// that no longer fit are dropped from the end, leaving one entry for the null.
TEST(LauncherArguments, NoMoreThanNinetyNineBesideTheClosingNull) {
    std::string line;
    for (int i = 0; i < 60; ++i) line += "w" + std::to_string(i) + " ";
    const Words menu_args(60, "m");
    const Words args = menu::launcher_arguments("dark", line, menu_args);
    ASSERT_EQ(args.size(), menu::launcher_vector_entries - 1);
    EXPECT_EQ(args[61], "w59");
    EXPECT_EQ(args[62], "m");
    EXPECT_EQ(args.back(), "m");
}

}  // namespace
