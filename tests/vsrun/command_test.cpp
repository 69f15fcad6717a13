// vsrun's command line: the "-vector" option, the vector scan, and the
// game's argument vector.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vsrun/run_command.h"

namespace {

using Args = std::vector<std::string>;

// A result of 0 stands for no usable option, so 0x0 is refused along with bad digits and values
// above 0xFF. Digits are judged by value, not by count: 0x000000061 has nine of them and still
// gives 0x61.
TEST(RunVectorOption, OnlyZeroXHexInRangeCounts) {
    struct Case {
        Args args;
        int vector;
    };
    const Case cases[] = {
        {{"vsrun", "-vector", "0x65"}, 0x65},
        {{"vsrun", "doom", "-VECTOR", "0X6a"}, 0x6A},
        {{"vsrun", "-Vector", "0xff"}, 0xFF},
        {{"vsrun", "-vector"}, 0},        // last argument
        {{"vsrun", "-vector", "97"}, 0},  // not hexadecimal with 0x
        {{"vsrun", "-vector", "0x"}, 0},
        {{"vsrun", "-vector", "0x6g"}, 0},
        {{"vsrun", "-vector", "0x0"}, 0},
        {{"vsrun", "-vector", "0x100"}, 0},  // past the vector table
        {{"vsrun", "-vector", "0x000000061"}, 0x61},
        {{"vsrun", "-vector", "bad", "-vector", "0x61"}, 0},  // the first one decides
        {{"vsrun", "-vectors", "0x61"}, 0},
        {{"-vector", "0x61"}, 0},  // element 0 is the program
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const auto& a : c.args) shown += a + " ";
        EXPECT_EQ(vsrun::run_vector_option(c.args), c.vector) << shown;
    }
}

TEST(ChooseRunVector, ScanOrGivenVector) {
    std::vector<int> asked;
    // Accepts 0x63 and above and logs each question, so the test sees both the order of the scan
    // and where it stops.
    const auto taken_below_0x63 = [&asked](int v) {
        asked.push_back(v);
        return v >= 0x63;
    };
    EXPECT_EQ(vsrun::choose_run_vector(Args{"vsrun"}, taken_below_0x63), 0x63);
    EXPECT_EQ(asked, (std::vector<int>{0x60, 0x61, 0x62, 0x63}));

    // The log is emptied first, because a valid option must be taken without asking the predicate
    // at all.
    asked.clear();
    EXPECT_EQ(vsrun::choose_run_vector(Args{"vsrun", "-VECTOR", "0x65"}, taken_below_0x63), 0x65);
    EXPECT_TRUE(asked.empty());

    // 0x1ff is 511, above 255, so the option counts as absent and the scan runs.
    EXPECT_EQ(vsrun::choose_run_vector(Args{"vsrun", "-vector", "0x1ff"}, taken_below_0x63), 0x63);
    // Nothing from 0x60 to 0x66 is accepted here, and 0 reports that.
    EXPECT_EQ(vsrun::choose_run_vector(Args{"vsrun"}, [](int v) { return v > 0x66; }), 0);
}

TEST(BuildRunArguments, ProgramArgumentsControlOptionAddress) {
    struct Case {
        Args args;
        int game;
        Args expected;
    };
    // The address 0x12345 reaches the game in decimal, as 74565. A first argument that is empty or
    // starts with a dash is no program name, so the name comes from the game number; otherwise
    // that argument becomes element 0.
    const Case cases[] = {
        {{"vsrun"}, 2, {"doom2", "-control", "74565", "-nomouse"}},
        {{"vsrun", "doom", "-vector", "0x61"},
         1,
         {"doom", "-vector", "0x61", "-control", "74565", "-nomouse"}},
        {{"vsrun", "-warp", "1"}, 2, {"doom2", "-warp", "1", "-control", "74565", "-nomouse"}},
        {{"vsrun", "doom2.exe", "-warp"},
         1,
         {"doom2.exe", "-warp", "-control", "74565", "-nomouse"}},
        {{"vsrun", "", "x"}, 1, {"doom", "", "x", "-control", "74565", "-nomouse"}},
        {{"vsrun"}, 3, {"heretic", "-externdriver", "74565", "-nomouse"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(vsrun::build_run_arguments(c.args, c.game, 0x12345), c.expected);
    }
    // Element 2 is the address, after the name and the control option; the top 32-bit value must
    // not turn negative.
    EXPECT_EQ(vsrun::build_run_arguments(Args{"vsrun"}, 2, 0xFFFFFFFFu)[2], "4294967295");
}

}  // namespace
