// VORLAN.CFG: the tokenizer, the number conversion, the hat range, and the
// file read in pieces of 79 characters.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/dos/dos_files.h"
#include "tests/common/temp_dir.h"
#include "vsrun/run_settings.h"

namespace {

using vsrun::RunKey;
using vsrun::RunSettings;

// The position in the list is the key's number, so a key inserted or moved shifts the values after
// it. The run from 0 to 13788 is the turn table, Yaw00 to Yaw19.
TEST(RunSettings, DefaultsInKeyOrder) {
    const RunSettings s = vsrun::default_run_settings();
    const std::int16_t expected[] = {
        0,    2,    10,   65,   22,    10,    65,    22,    0,     25,   50,   0,    24,   40,
        0,    0,    1,    0,    300,   739,   1251,  1819,  2431,  3081, 3765, 4479, 5220, 5986,
        6775, 7587, 8419, 9270, 10140, 11028, 11932, 12852, 13788, 5,    6,    4,    3};
    // The sizes must match before the loop, which would otherwise read past the end of the
    // expected list.
    ASSERT_EQ(std::size(expected), vsrun::run_key_count);
    for (std::size_t i = 0; i < vsrun::run_key_count; ++i) {
        EXPECT_EQ(s.values[i], expected[i]) << vsrun::run_key_name(static_cast<RunKey>(i));
    }
    EXPECT_STREQ(vsrun::run_key_name(RunKey::hat_north), "Hatnorth");
}

// Every case starts from fresh defaults, so an expected 2 for Game or 5 for Hatnorth means that
// the line changed nothing.
TEST(RunSettings, LinesSetOrLeaveValues) {
    struct Case {
        const char* line;
        RunKey key;
        std::int16_t value;  // after the line, starting from the defaults
    };
    // Spaces and equals signs separate tokens, in any number. Values are cut to 16 bits, so 70000
    // becomes 70000 - 65536 = 4464 and 65535 becomes -1. Digits are read up to the first other
    // character, which makes 0x20 a 0. Hat values outside 1 to 7 are dropped rather than clamped.
    const Case cases[] = {
        {"game=3\n", RunKey::game, 3},
        {"GAME 3\n", RunKey::game, 3},
        {"   Game = 3\n", RunKey::game, 3},
        {"Game==  ==3", RunKey::game, 3},
        {"Game 3 junk 7\n", RunKey::game, 3},
        {"Game\t3\n", RunKey::game, 2},    // a tab is no separator: one token
        {"Game =\t3\n", RunKey::game, 3},  // the number skips the tab like atol
        {"Game\n", RunKey::game, 2},       // one token
        {"Game \n", RunKey::game, 0},      // the line end is the value: no digits
        {"Game = 3\r\n", RunKey::game, 3},
        {";Game = 3\n", RunKey::game, 2},
        {"Games = 3\n", RunKey::game, 2},
        {"Hatnorth = 9\n", RunKey::hat_north, 5},
        {"Hatnorth = 0\n", RunKey::hat_north, 5},
        {"Hatnorth = 7\n", RunKey::hat_north, 7},
        {"hatwest 1", RunKey::hat_west, 1},
        {"Yaw05 = -100\n", static_cast<RunKey>(static_cast<std::size_t>(RunKey::yaw00) + 5), -100},
        {"Pitchfast = 0x20\n", RunKey::pitch_fast, 0},
        {"Pitchfast = 12abc", RunKey::pitch_fast, 12},
        {"Pitchfast = +8", RunKey::pitch_fast, 8},
        {"Pitchfast = -", RunKey::pitch_fast, 0},
        {"Debug 70000\n", RunKey::debug, 4464},
        {"Debug 65535", RunKey::debug, -1},
        {"Scalepitch 4", RunKey::scale_pitch, 4},
    };
    for (const Case& c : cases) {
        RunSettings s = vsrun::default_run_settings();
        vsrun::apply_run_settings_line(s, c.line);
        EXPECT_EQ(s[c.key], c.value) << '"' << c.line << '"';
    }
}

// The 8 is refused without undoing the line before it, so the value stays 7 and does not fall back
// to the default.
TEST(RunSettings, RepeatedKeyKeepsItsLastValidValue) {
    RunSettings s = vsrun::default_run_settings();
    for (const char* line : {"Hateast 2\n", "Hateast 7\n", "Hateast 8\n"}) {
        vsrun::apply_run_settings_line(s, line);
    }
    EXPECT_EQ(s[RunKey::hat_east], 7);
}

class RunSettingsFile : public ::testing::Test {
  protected:
    void SetUp() override {
        ::setenv("VSDOS_DRIVE_C", dir_.path().c_str(), 1);
        ASSERT_EQ(::chdir(dir_.path().c_str()), 0);
        platform::dos::reset_state();
    }
    void write(const std::string& name, const std::string& text) {
        std::ofstream(dir_.path() / name, std::ios::binary) << text;
    }
    const std::filesystem::path& path() const { return dir_.path(); }

  private:
    TempDir dir_;
};

TEST_F(RunSettingsFile, MissingFileGivesDefaults) {
    RunSettings s;
    // A value that is no default shows that a failed load still overwrites the caller's settings.
    s[RunKey::game] = 9;
    EXPECT_EQ(vsrun::load_run_settings(s), -1);
    EXPECT_EQ(s.values, vsrun::default_run_settings().values);
}

TEST_F(RunSettingsFile, ReadsLinesAndLongLinesInPieces) {
    // The first line is 79 characters and a further line's worth: its second
    // piece is read as a line of its own.
    const std::string long_line = "Debug 1" + std::string(72, ' ') + "Game 3\n";
    write("vorlan.cfg", long_line + "Hatsouth=2\nYaw19 = 20000\n");
    RunSettings s;
    EXPECT_EQ(vsrun::load_run_settings(s), 0);
    EXPECT_EQ(s[RunKey::debug], 1);
    EXPECT_EQ(s[RunKey::game], 3);
    EXPECT_EQ(s[RunKey::hat_south], 2);
    EXPECT_EQ(s.yaw(19), 20000);
    // A key that the file does not name keeps its default.
    EXPECT_EQ(s[RunKey::pitch_dead_zone], 10);
}

TEST_F(RunSettingsFile, ADirectoryIsAFileThatCannotBeOpened) {
    std::filesystem::create_directory(path() / "VORLAN.CFG");
    RunSettings s;
    s[RunKey::game] = 9;
    EXPECT_EQ(vsrun::load_run_settings(s), -1);
    EXPECT_EQ(s.values, vsrun::default_run_settings().values);
}

// The file is read a window at a time: pieces cut where a line feed, a NUL
// or the 79th character falls, also across the reader's blocks, give what
// fgets gives, read from the file as from the text.
TEST_F(RunSettingsFile, TrickyFilesGiveTheSameSettingsFromTheFileAndTheText) {
    using namespace std::string_literals;
    struct Setting {
        RunKey key;
        std::int16_t value;
    };
    struct Case {
        const char* name;
        std::string text;
        std::vector<Setting> changed;  // from the defaults
    };
    const std::string spaces_to_79 = std::string(79 - 4, ' ');
    // Lines of every length up to 200, each setting Yaw(n % 20) to n; the
    // pieces fall on every offset of the reader's blocks.
    std::string yaw_lines;
    for (int n = 0; n < 200; ++n)
        yaw_lines += "Yaw" + std::to_string(n % 20 + 100).substr(1) + " = " + std::to_string(n) +
                     std::string(static_cast<std::size_t>(n), ' ') + "\n";
    std::vector<Setting> last_yaws;
    for (int n = 180; n < 200; ++n)
        last_yaws.push_back({static_cast<RunKey>(static_cast<std::size_t>(RunKey::yaw00) +
                                                 static_cast<std::size_t>(n % 20)),
                             static_cast<std::int16_t>(n)});
    const Case cases[] = {
        {"empty", "", {}},
        {"a lone CR ends no line", "Game 3\rDebug 1\n", {{RunKey::game, 3}}},
        {"CR LF", "Debug 1\r\nGame 3\r\n", {{RunKey::debug, 1}, {RunKey::game, 3}}},
        {"no line end at the end", "Debug 1\nGame 3", {{RunKey::debug, 1}, {RunKey::game, 3}}},
        {"a NUL ends the piece's text",
         "Debug 1\0Game 3\n\0Hatwest 2\nHateast 1\n"s,
         {{RunKey::debug, 1}, {RunKey::hat_east, 1}}},
        {"a key ending at the 79th character has no value",
         spaces_to_79 + "Game\n3\nDebug 4\n",
         {{RunKey::debug, 4}}},
        {"a line of 79 characters then its line feed",
         std::string(79 - 6, ' ') + "Game 3\nDebug 4\n",
         {{RunKey::game, 3}, {RunKey::debug, 4}}},
        {"an overlong line in three pieces",
         "Debug 1" + std::string(72, ' ') + "Game 3" + std::string(73, ' ') + "Hatnorth 2\n",
         {{RunKey::debug, 1}, {RunKey::game, 3}, {RunKey::hat_north, 2}}},
        {"lines across the blocks", yaw_lines, last_yaws},
        {"only line feeds and NULs", "\n\0\n\0\0\n"s, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunSettings expected = vsrun::default_run_settings();
        for (const Setting& setting : c.changed) expected[setting.key] = setting.value;
        EXPECT_EQ(vsrun::run_settings_from_text(c.text).values, expected.values);
        write("VORLAN.CFG", c.text);
        RunSettings read;
        EXPECT_EQ(vsrun::load_run_settings(read), 0);
        EXPECT_EQ(read.values, expected.values);
    }
}

}  // namespace
