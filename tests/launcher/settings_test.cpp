// The game settings file: defaults, the line tokenizer and the key table,
// and reading the file from the driver's directory.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "launcher/game_settings.h"
#include "platform/dos/dos_files.h"
#include "tests/common/cmouse_drive.h"

namespace launcher {
namespace {

// Checks the settings reader from its smallest step upward: the defaults of a game type, the split
// of a line into key and value, the effect of one line on the record, a whole text with its list
// of bad numbers, and last the file found through CMOUSE. Most tests start from defaults_for(),
// which sets the type before the fill because the defaults depend on it. They then apply text and
// compare fields, so a field still at its default shows that a line had no effect.
LaunchSettings defaults_for(GameType type) {
    LaunchSettings s;
    s.game_type = type;
    fill_launch_defaults(s);
    return s;
}

// Each row gives the values that differ between games. The turn table is sampled at entries 0, 1
// and 19; the entries for dark are a quarter of Doom's (75 * 4 = 300, 3447 * 4 = 13788). Descent
// II gets zeros throughout.
TEST(LaunchDefaults, FollowTheGameFamily) {
    struct Row {
        GameType type;
        std::int16_t forward_medium_speed, forward_fast_speed, side_medium_speed, side_fast_speed,
            yaw_scale, spinner_speed, hat_north, hat_east, hat_south, hat_west, yaw1, yaw19;
    };
    const Row rows[] = {
        {GameType::doom, 25, 50, 24, 40, 1, 0, 5, 6, 4, 3, 300, 13788},
        {GameType::doom2, 25, 50, 24, 40, 1, 0, 5, 6, 4, 3, 300, 13788},
        {GameType::heretic, 25, 50, 24, 40, 1, 0, 0, 0, 0, 0, 300, 13788},
        {GameType::quake, 25, 50, 24, 40, 1, 0, 0, 0, 0, 0, 300, 13788},
        {GameType::dark, 25, 50, 24, 40, 1, 0, 0, 0, 0, 0, 75, 3447},
        {GameType::duke3d, 40, 90, 40, 90, 1, 1, 0, 0, 0, 0, 534, 24560},
        {GameType::sw, 40, 90, 40, 90, 1, 1, 0, 0, 0, 0, 534, 24560},
        {GameType::d2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.type));
        const LaunchSettings s = defaults_for(row.type);
        // The zones and the pitch threshold are the same for every listed type except d2, so they
        // are worked out here and not kept in the rows.
        const std::int16_t zone = row.type == GameType::d2 ? 0 : 10;
        const std::int16_t full = row.type == GameType::d2 ? 0 : 65;
        EXPECT_EQ(s.pitch_dead_zone, zone);
        EXPECT_EQ(s.roll_dead_zone, zone);
        EXPECT_EQ(s.pitch_full_zone, full);
        EXPECT_EQ(s.roll_full_zone, full);
        EXPECT_EQ(s.pitch_fast_threshold, row.type == GameType::d2 ? 0 : 22);
        EXPECT_EQ(s.forward_no_speed, 0);
        EXPECT_EQ(s.forward_medium_speed, row.forward_medium_speed);
        EXPECT_EQ(s.forward_fast_speed, row.forward_fast_speed);
        EXPECT_EQ(s.side_medium_speed, row.side_medium_speed);
        EXPECT_EQ(s.side_fast_speed, row.side_fast_speed);
        EXPECT_EQ(s.yaw_scale, row.yaw_scale);
        EXPECT_EQ(s.spinner_speed, row.spinner_speed);
        EXPECT_EQ(s.hat_north, row.hat_north);
        EXPECT_EQ(s.hat_east, row.hat_east);
        EXPECT_EQ(s.hat_south, row.hat_south);
        EXPECT_EQ(s.hat_west, row.hat_west);
        EXPECT_EQ(s.yaw[0], 0);
        EXPECT_EQ(s.yaw[1], row.yaw1);
        EXPECT_EQ(s.yaw[19], row.yaw19);
        EXPECT_EQ(s.debug, 0);
        EXPECT_EQ(s.directory[0], '\0');
    }
}

// The fill clears what an earlier game left behind, yet the device kind survives it, so a caller
// may set the kind before asking for defaults.
TEST(LaunchDefaults, ForgetEarlierValuesButKeepTheDeviceKind) {
    LaunchSettings s;
    s.game_type = GameType::doom;
    s.device_kind = device::DeviceKind::striker;
    s.debug = 1;
    s.forward_medium_speed = 99;
    s.directory[0] = 'X';
    fill_launch_defaults(s);
    EXPECT_EQ(s.debug, 0);
    EXPECT_EQ(s.forward_medium_speed, 25);
    EXPECT_EQ(s.directory[0], '\0');
    EXPECT_EQ(s.device_kind, device::DeviceKind::striker);
}

TEST(SettingLine, TokensAreSeparatedBySpacesAndEqualsSignsOnly) {
    struct Row {
        const char* line;
        const char* key;  // nullptr: no setting line
        const char* value;
    };
    // Runs of separators count as one, and leading ones are skipped. A tab or a line end is no
    // separator and stays in its token, as in "FMS\t" and "25\n". The value stops at the next
    // separator, so "25 30" gives "25". A line with fewer than two tokens is no setting.
    const Row rows[] = {
        {"FMS = 25\n", "FMS", "25\n"}, {"FMS=25", "FMS", "25"},
        {"FMS 25", "FMS", "25"},       {"  FMS == 25\n", "FMS", "25\n"},
        {"=FMS= 25 30", "FMS", "25"},  {"FMS\t= 25", "FMS\t", "25"},
        {"FMS\n", nullptr, nullptr},   {"   \n", "\n", nullptr},
        {"", nullptr, nullptr},        {" = = ", nullptr, nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line);
        const auto tokens = split_setting_line(row.line);
        // A null value marks a row that must give no tokens; its key is not compared, so the "\n"
        // key in the blank line's row is only informative.
        if (row.value == nullptr) {
            EXPECT_FALSE(tokens);
            continue;
        }
        ASSERT_TRUE(tokens);
        EXPECT_EQ(tokens->first, row.key);
        EXPECT_EQ(tokens->second, row.value);
    }
}

TEST(SettingLine, KeysStoreTheirValuesWithinTheirRanges) {
    struct Row {
        const char* line;
        // A pointer to member lets one table check many different fields of the record.
        std::int16_t LaunchSettings::*field;
        std::int16_t expected;
    };
    // Keys match in either case but only as a whole, so FMSX changes nothing. Digits are read up
    // to the first other character: 12abc gives 12, while a tab before the 5 gives 0. Speeds keep
    // the low 16 bits, so 70000 becomes 4464. The twenty nines are one less than a multiple of
    // 65536, hence -1. A hat value outside 1 to 7 ends as Doom's default, and a spinner speed
    // outside 1 to 8 becomes 8, although the default is 0.
    const Row rows[] = {
        {"FMS = 30\n", &LaunchSettings::forward_medium_speed, 30},
        {"fms = 31\n", &LaunchSettings::forward_medium_speed, 31},
        {"FMS = -7\n", &LaunchSettings::forward_medium_speed, -7},
        {"FMS = 12abc\n", &LaunchSettings::forward_medium_speed, 12},
        {"FMS = abc\n", &LaunchSettings::forward_medium_speed, 0},
        {"FMS = \t5\n", &LaunchSettings::forward_medium_speed, 0},
        {"FMS = \n", &LaunchSettings::forward_medium_speed, 0},
        {"FMS = 70000\n", &LaunchSettings::forward_medium_speed, 70000 - 65536},
        {"FMS = 99999999999999999999\n", &LaunchSettings::forward_medium_speed,
         -1},  // cut to 16 bits
        {"Debug = 1\n", &LaunchSettings::debug, 1},
        {"PDZ = 11\n", &LaunchSettings::pitch_dead_zone, 11},
        {"RF = 3\n", &LaunchSettings::roll_fast_threshold, 3},
        {"SFS = 44\n", &LaunchSettings::side_fast_speed, 44},
        {"SY = 0\n", &LaunchSettings::yaw_scale, 0},
        {"hatn = 9\n", &LaunchSettings::hat_north, 5},
        {"HatN = 0\n", &LaunchSettings::hat_north, 5},
        {"HATN = 2\n", &LaunchSettings::hat_north, 2},
        {"HatW = 7\n", &LaunchSettings::hat_west, 7},
        {"HatE = 8\n", &LaunchSettings::hat_east, 6},
        {"SS = 0\n", &LaunchSettings::spinner_speed, 8},
        {"SS = 12\n", &LaunchSettings::spinner_speed, 8},
        {"SS = 3\n", &LaunchSettings::spinner_speed, 3},
        {"SS = -1\n", &LaunchSettings::spinner_speed, 8},
        {"alternate = 5\n", &LaunchSettings::forward_medium_speed, 25},
        {"FMS25\n", &LaunchSettings::forward_medium_speed, 25},
        {"FMSX = 1\n", &LaunchSettings::forward_medium_speed, 25},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line);
        LaunchSettings s = defaults_for(GameType::doom);
        // The result is not checked, because some rows hold lines that are meant to be ignored.
        apply_setting_line(s, row.line);
        EXPECT_EQ(s.*row.field, row.expected);
    }
}

// The two digits of the key are the table index. Both ends are written, a negative value is kept
// as it is, and entry 1 still holding 300 shows that its neighbour was not touched.
TEST(SettingLine, YawKeysFillTheTurnTable) {
    LaunchSettings s = defaults_for(GameType::doom);
    apply_setting_line(s, "Yaw00 = 5\n");
    apply_setting_line(s, "yaw19 = -3\n");
    EXPECT_EQ(s.yaw[0], 5);
    EXPECT_EQ(s.yaw[19], -3);
    EXPECT_EQ(s.yaw[1], 300);
}

TEST(SettingLine, GameKeyChangesTheTypeOnlyWithinTheTable) {
    struct Row {
        const char* line;
        GameType expected;
    };
    // Types run from 1 to 11. Anything else keeps the type already set, and "x" is among these
    // because it reads as 0.
    const Row rows[] = {
        {"Game = 2\n", GameType::doom2}, {"Game = 11\n", GameType::sw},
        {"Game = 0\n", GameType::doom},  {"Game = 12\n", GameType::doom},
        {"Game = -1\n", GameType::doom}, {"Game = x\n", GameType::doom},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line);
        LaunchSettings s = defaults_for(GameType::doom);
        apply_setting_line(s, row.line);
        EXPECT_EQ(s.game_type, row.expected);
    }
}

TEST(SettingLine, DirectoryTakesTheTokenWithoutItsLineEnd) {
    struct Row {
        const char* line;
        const char* expected;
    };
    // A space ends the token, so a path with a space in it is cut: "C:\MY GAMES" gives "C:\MY".
    // With nothing after the equals sign the token is the line end alone, which leaves an empty
    // string.
    const Row rows[] = {
        {"directory = C:\\GAMES\\DOOM\n", "C:\\GAMES\\DOOM"},
        {"directory = C:\\MY GAMES\n", "C:\\MY"},
        {"DIRECTORY=D:\\X", "D:\\X"},
        {"directory = D:\\DOS\r\n", "D:\\DOS"},
        {"directory = \n", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line);
        LaunchSettings s = defaults_for(GameType::doom);
        apply_setting_line(s, row.line);
        EXPECT_STREQ(s.directory.data(), row.expected);
    }
}

TEST(SettingLine, OverlongDirectoryIsCutAtTheFieldSize) {
    LaunchSettings s;
    const std::string line = "directory=" + std::string(400, 'D');
    apply_setting_line(s, line);
    // Of the 400 characters 255 are kept, and a terminating NUL follows them, which reading the
    // field as a C string relies on.
    EXPECT_EQ(std::string(s.directory.data()), std::string(255, 'D'));
}

TEST(SettingLine, NumbersWithoutDigitsReadAsZeroAndAreNamedWithTheirLines) {
    // Line 4 is read in two pieces; its second piece is still line 4.
    const std::string long_line = "rem " + std::string(75, 'x') + "SS = none\n";
    const std::string text = "rem FMS = fast\nFMS = fast\nhatn=x\r\n" + long_line +
                             "directory = here\nFFS = 12abc\nGame = -\rSFS = \nPDZ = +1\n";
    LaunchSettings s = defaults_for(GameType::doom);
    const std::vector<NotANumber> found = apply_settings_text(s, text);
    struct Row {
        int line_number;
        const char* key;
        const char* value;
    };
    // Keys are reported in the file's own spelling and values without their line ends, so SFS has
    // an empty value.
    const Row rows[] = {
        {2, "FMS", "fast"}, {3, "hatn", "x"}, {4, "SS", "none"}, {7, "Game", "-"}, {8, "SFS", ""}};
    // The count must match before the loop, which indexes rows by the size of found.
    ASSERT_EQ(found.size(), std::size(rows));
    for (std::size_t i = 0; i < found.size(); ++i) {
        EXPECT_EQ(found[i].line_number, rows[i].line_number) << i;
        EXPECT_EQ(found[i].key, rows[i].key) << i;
        EXPECT_EQ(found[i].value, rows[i].value) << i;
    }
    // The values read as 0, then by their keys' ranges.
    EXPECT_EQ(s.forward_medium_speed, 0);
    EXPECT_EQ(s.hat_north, 5);
    EXPECT_EQ(s.spinner_speed, 8);
    EXPECT_EQ(s.game_type, GameType::doom);
    EXPECT_EQ(s.side_fast_speed, 0);
    EXPECT_EQ(s.forward_fast_speed, 12);
    EXPECT_EQ(s.pitch_dead_zone, 1);

    EXPECT_EQ(not_a_number_warning("C:\\MOUSE\\doom.ini", {12, "FMS", "fast"}),
              "vslaunch: warning: C:\\MOUSE\\doom.ini line 12: FMS = fast is not a number; it "
              "reads as 0");
    // With an empty value, a single space stands between the equals sign and "is".
    EXPECT_EQ(not_a_number_warning("M:\\doom.ini", {8, "SFS", ""}),
              "vslaunch: warning: M:\\doom.ini line 8: SFS = is not a number; it reads as 0");
}

class SettingsFile : public ::testing::Test {
  protected:
    // The stream is a temporary that closes at the end of the statement, so the text is in the
    // file before a test reads it.
    void write(const std::string& name, const std::string& text) {
        std::ofstream(drive_.mouse_dir() / name) << text;
    }
    // Supplies the driver directory and the CMOUSE setting that leads to it: MissingFile gets
    // cannot_open without setting the variable itself.
    CmouseDrive drive_;
};

// An empty CMOUSE counts the same as an unset one, and both are told apart from a file that cannot
// be opened.
TEST_F(SettingsFile, CmouseUnsetOrEmpty) {
    LaunchSettings s = defaults_for(GameType::doom);
    ::unsetenv("CMOUSE");
    EXPECT_EQ(read_game_settings(s), SettingsResult::no_cmouse);
    ::setenv("CMOUSE", "", 1);
    EXPECT_EQ(read_game_settings(s), SettingsResult::no_cmouse);
}

TEST_F(SettingsFile, MissingFile) {
    LaunchSettings s = defaults_for(GameType::doom);
    EXPECT_EQ(read_game_settings(s), SettingsResult::cannot_open);
    // A failed open leaves the record as it was, so the defaults filled in beforehand remain
    // usable.
    EXPECT_EQ(s.forward_medium_speed, 25);
}

// A file without effective settings still counts as read; the record is compared with a fresh set
// of defaults.
TEST_F(SettingsFile, MenuHeaderAndAlternateLineLeaveTheDefaults) {
    write("doom.ini",
          "rem  Vorlan Striker configuration file; doom.ini\n"
          "rem  Corvana notice\n"
          "\n"
          "alternate = \n");
    LaunchSettings s = defaults_for(GameType::doom);
    EXPECT_EQ(read_game_settings(s), SettingsResult::read);
    const LaunchSettings d = defaults_for(GameType::doom);
    EXPECT_EQ(s.forward_medium_speed, d.forward_medium_speed);
    EXPECT_EQ(s.hat_north, d.hat_north);
    EXPECT_EQ(s.yaw, d.yaw);
    EXPECT_EQ(s.directory[0], '\0');
}

// The game type picks the file name. Taking doom.ini would give 44 and reading no file would leave
// 25, so 33 can only come from heretic.ini.
TEST_F(SettingsFile, ReadsTheGamesFileFromTheDriverDirectory) {
    write("heretic.ini", "FMS = 33\n");
    write("doom.ini", "FMS = 44\n");
    LaunchSettings s = defaults_for(GameType::heretic);
    EXPECT_EQ(read_game_settings(s), SettingsResult::read);
    EXPECT_EQ(s.forward_medium_speed, 33);
}

TEST_F(SettingsFile, LaterLinesWinAndLongLinesAreReadInPieces) {
    // The 80th character starts a piece of its own, read as a line.
    const std::string long_line = "rem " + std::string(75, 'x') + "FFS = 7\n";
    // Guards the test's own data: "rem " and 75 more characters fill the 79 of the first piece, so
    // FFS must sit at index 79 to begin the second. Any earlier and it would be part of the
    // comment.
    ASSERT_EQ(long_line.find("FFS"), 79u);
    write("doom.ini",
          "FMS = 30\n" + long_line + "FMS = 31\nGame = 2\ndirectory = c:\\games\\doom\n");
    LaunchSettings s = defaults_for(GameType::doom);
    EXPECT_EQ(read_game_settings(s), SettingsResult::read);
    EXPECT_EQ(s.forward_medium_speed, 31);
    EXPECT_EQ(s.forward_fast_speed, 7);
    // The speeds set before "Game = 2" are still 31 and 7, so a Game line changes the type without
    // filling in the defaults again.
    EXPECT_EQ(s.game_type, GameType::doom2);
    EXPECT_STREQ(s.directory.data(), "c:\\games\\doom");
}

TEST_F(SettingsFile, ACarriageReturnWithoutLineFeedEndsALineToo) {
    using namespace std::string_literals;
    // The last line ends in a lone CR as well, which must be stripped from the directory.
    write("doom.ini", "rem hello\rPDZ = 20\rFMS = 30\rYaw03 = 5\rdirectory = C:\\DOOM\r");
    LaunchSettings s = defaults_for(GameType::doom);
    EXPECT_EQ(read_game_settings(s), SettingsResult::read);
    EXPECT_EQ(s.pitch_dead_zone, 20);
    EXPECT_EQ(s.forward_medium_speed, 30);
    EXPECT_EQ(s.yaw[3], 5);
    EXPECT_STREQ(s.directory.data(), "C:\\DOOM");

    // CR LF stays one line end; the pieces count from each line's start; a
    // NUL still ends the text of its piece.
    const std::string long_line = "rem " + std::string(75, 'x') + "FFS = 7\r";
    // The s suffix keeps the text after the embedded NUL, where a plain literal would end. The
    // short "rem" line before the long one shows that the 79 characters are counted anew for each
    // line; otherwise FFS would not begin a piece.
    write("doom.ini",
          "FMS = 31\r\nPDZ = 1\r\r\nrem\r" + long_line + "SMS = 2\0SFS = 3\rSFS = 4\n"s);
    // Starts from fresh defaults so that values from the first file cannot satisfy the checks.
    s = defaults_for(GameType::doom);
    EXPECT_EQ(read_game_settings(s), SettingsResult::read);
    EXPECT_EQ(s.forward_medium_speed, 31);
    EXPECT_EQ(s.pitch_dead_zone, 1);
    EXPECT_EQ(s.forward_fast_speed, 7);
    EXPECT_EQ(s.side_medium_speed, 2);
    // The 4 comes from the line after the one with the NUL, so the NUL does not end the reading of
    // the file.
    EXPECT_EQ(s.side_fast_speed, 4);
}

}  // namespace
}  // namespace launcher
