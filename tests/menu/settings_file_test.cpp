/*
 * Tests how the menu's settings files are loaded, rewritten, created and saved, with real files in
 * a CMOUSE directory that belongs to the test. Most cases go the same way: bytes are written to a
 * game's ini file, a record copied from that game's defaults is loaded or saved, and then the
 * record or the file's exact bytes are compared. Some tests skip the disk and call the text
 * functions that read or rewrite a string. The later tests change the CMOUSE variable, file modes
 * or the file size limit to see what a save leaves behind and reports when it cannot write.
 */
#include "menu/settings_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/dos/dos_files.h"
#include "tests/common/cmouse_drive.h"
#include "tests/common/file_size_limit.h"

namespace {

namespace fs = std::filesystem;
using menu::Game;
using menu::GameSettings;
using menu::set_field_text;

// Returns a copy, so a test can change its record without touching the shared table that other
// tests start from.
GameSettings defaults(Game game) {
    return menu::default_game_settings[menu::game_index(game)];
}

// Turns a record into one string, so a single comparison covers it and a failure prints both sides
// in full. The maxima are included, so a load that changed them would fail too. The brackets
// around the text values make a kept line end visible.
std::string describe(const GameSettings& s) {
    std::ostringstream out;
    out << s.name << " speeds " << s.forward_medium_speed << ' ' << s.forward_fast_speed << ' '
        << s.side_medium_speed << ' ' << s.side_fast_speed << " ss " << s.spinner_speed
        << " maxima " << s.forward_medium_speed_max << ' ' << s.forward_fast_speed_max << ' '
        << s.side_medium_speed_max << ' ' << s.side_fast_speed_max << ' ' << s.spinner_speed_max
        << " hats " << s.hat_north << ' ' << s.hat_east << ' ' << s.hat_south << ' ' << s.hat_west
        << " directory [" << menu::field_text(s.directory) << "] alternate ["
        << menu::field_text(s.alternate) << ']';
    return out.str();
}

// What a new doom.ini starts with: a line naming the file, then the notice. It holds none of the
// menu's keys, so a rewrite passes it through unchanged.
const std::string doom_header =
    "rem  Vorlan Striker configuration file; doom.ini\n" + std::string(menu::settings_notice);

// A CMOUSE directory of its own on drive M:.
class MenuSettings : public ::testing::Test {
  protected:
    fs::path mouse_dir() const { return drive_.mouse_dir(); }
    // Replaces the whole file. Binary mode keeps CR and LF as given, and the unnamed stream is
    // closed at the end of the statement, so the bytes are in the file before the next call reads
    // it.
    void write(const std::string& name, const std::string& text) {
        std::ofstream(mouse_dir() / name, std::ios::binary) << text;
    }
    // Gives an empty string for a file that cannot be opened, so a missing file and an empty one
    // look the same here; names() tells them apart.
    std::string read(const std::string& name) const {
        std::ifstream in(mouse_dir() / name, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    // Sorted, because a directory is listed in no fixed order. Everything in the directory is
    // returned, so a leftover temporary file makes a comparison with the expected names fail.
    std::vector<std::string> names() const {
        std::vector<std::string> found;
        for (const auto& entry : fs::directory_iterator(mouse_dir())) {
            found.push_back(entry.path().filename().string());
        }
        std::sort(found.begin(), found.end());
        return found;
    }
    // The test framework builds a new fixture object for each test, so files written by one test
    // are not there for the next.
    CmouseDrive drive_;
};

TEST_F(MenuSettings, LoadingTakesKeysAtTheLineStartWithCaseAndClampsThem) {
    // Some of the numbers below: 65566 is 65536 + 30, so 16 bits keep 30. Hats are one higher in
    // the file than in the record and end at 6: HatS = 2 loads as 1, HatN = 9 as 6, while 0 stays
    // 0. With 127 '#' the key starts a new piece and is read; with 126 the first piece also takes
    // the F, and the next begins with "MS", which is no key.
    struct Case {
        Game game;
        std::string file;
        // Changes the defaults into the record the load should give. A null function means the
        // file must leave the defaults as they are, as "FMS = -1" does, although -7 is raised to
        // 1.
        std::function<void(GameSettings&)> expect;
    } cases[] = {
        {Game::doom, "FMS = 30\n", [](GameSettings& s) { s.forward_medium_speed = 30; }},
        {Game::doom, "FMS=30", [](GameSettings& s) { s.forward_medium_speed = 30; }},
        {Game::doom, "FMS =\t+30x\n", [](GameSettings& s) { s.forward_medium_speed = 30; }},
        {Game::doom, " FMS = 30\n", nullptr},
        {Game::doom, "fms = 30\n", nullptr},
        {Game::doom, "FMS 30\n", nullptr},
        {Game::doom, "FMS = \n", nullptr},
        {Game::doom, "FMS = -1\n", nullptr},
        {Game::doom, "FMS = 0\n", [](GameSettings& s) { s.forward_medium_speed = 1; }},
        {Game::doom, "FMS = -7\n", [](GameSettings& s) { s.forward_medium_speed = 1; }},
        {Game::doom, "FMS = 99\n", [](GameSettings& s) { s.forward_medium_speed = 50; }},
        {Game::doom, "FMS = 65566\n",
         [](GameSettings& s) { s.forward_medium_speed = 30; }},  // 16 bits
        {Game::doom, "FMS = 10\nFMS = 20\n", [](GameSettings& s) { s.forward_medium_speed = 20; }},
        {Game::duke3d, "FFS = 80\nSMS = 3\nSFS = 91\n",
         [](GameSettings& s) {
             // 80 and 3 are within duke3d's ranges and stay; 91 is cut to its top of 90. Doom's
             // medium speed, by contrast, is already cut at 50.
             s.forward_fast_speed = 80, s.side_medium_speed = 3, s.side_fast_speed = 90;
         }},
        {Game::dark, "FMS = 30\nSFS = 5\n",
         [](GameSettings& s) { s.forward_medium_speed = 0, s.side_fast_speed = 0; }},
        // The first key the line begins with decides; what follows is not looked at.
        {Game::doom, "FMSX = 12\n", [](GameSettings& s) { s.forward_medium_speed = 12; }},
        {Game::doom, "SSX = 3\n", [](GameSettings& s) { s.spinner_speed = 3; }},
        {Game::doom, "SS = 12\nHatS = 2\n",
         [](GameSettings& s) { s.spinner_speed = 12, s.hat_south = 1; }},
        {Game::duke3d, "SS = -5\n", [](GameSettings& s) { s.spinner_speed = -5; }},
        {Game::doom, "HatN = 9\nHatE = 0\nHatW = 7\n",
         [](GameSettings& s) { s.hat_north = 6, s.hat_east = 0, s.hat_west = 6; }},
        {Game::heretic, "HatN = 3\nrem HatE = 3\nPDZ = 12\n",
         [](GameSettings& s) { s.hat_north = 2; }},
        // Text values keep their line end.
        {Game::doom, "alternate = abc\n",
         [](GameSettings& s) { set_field_text(s.alternate, "abc\n"); }},
        {Game::doom, "alternate=  x y\r\n",
         [](GameSettings& s) { set_field_text(s.alternate, "x y\r\n"); }},
        {Game::doom, "alternate = \n", nullptr},
        {Game::doom, "alternate x\n", nullptr},
        {Game::doom, "directory = C:\\GAMES\\DOOM\n",
         [](GameSettings& s) { set_field_text(s.directory, "C:\\GAMES\\DOOM\n"); }},
        {Game::doom, "directory = " + std::string(100, 'd') + "\n",
         [](GameSettings& s) { set_field_text(s.directory, std::string(79, 'd')); }},
        // Lines come in pieces of at most 127 characters; each is a line of its own.
        {Game::doom, std::string(127, '#') + "FMS = 30\n",
         [](GameSettings& s) { s.forward_medium_speed = 30; }},
        {Game::doom, std::string(126, '#') + "FMS = 30\n", nullptr},
    };
    for (const Case& c : cases) {
        write(std::string(defaults(c.game).name) + ".ini", c.file);
        // Loading changes just the fields whose keys it finds, so the record has to hold the
        // defaults beforehand. The expected record starts from the same defaults, which makes a
        // change to an unrelated field show up too.
        GameSettings loaded = defaults(c.game);
        menu::load_game_settings(loaded);
        GameSettings expected = defaults(c.game);
        if (c.expect) {
            c.expect(expected);
        }
        EXPECT_EQ(describe(loaded), describe(expected)) << "file: " << c.file;
    }
}

// The record saved here is always the game's defaults, so the numbers in the old file must give
// way to the default ones. Missing lines are appended in a fixed order: speeds, hats, alternate,
// directory, as far as the game has them.
TEST_F(MenuSettings, RewritingReplacesLinesHoldingAKeyKeepsTheRestAndAppendsMissingKeys) {
    const std::string speeds = "FMS = 25\nFFS = 50\nSMS = 25\nSFS = 50\n";
    // Doom's default hats as the file shows them, one higher than in the record.
    const std::string hats = "HatN = 5\nHatE = 6\nHatS = 7\nHatW = 3\n";
    // An empty value still gets its line, with the blank after the equals sign, so the line counts
    // as present at the next save.
    const std::string text_lines = "alternate = \ndirectory = \n";
    struct Case {
        Game game;
        std::string before;
        std::string after;
    } cases[] = {
        // A menu-written file comes back byte for byte.
        {Game::doom, doom_header + "\n" + speeds + "\n" + hats + text_lines,
         doom_header + "\n" + speeds + "\n" + hats + text_lines},
        // A rem line that mentions a key becomes that key's line, and counts as seen.
        {Game::doom, "rem  notes on FMS\nPDZ = 12\nYaw05 = 2500\n",
         "FMS = 25\nPDZ = 12\nYaw05 = 2500\nFFS = 50\nSMS = 25\nSFS = 50\n" + hats + text_lines},
        // A doom.ini without its hat lines gets them for the default assignment.
        {Game::doom, doom_header + "\n" + speeds + text_lines,
         doom_header + "\n" + speeds + text_lines + hats},
        // A line that begins with no key: anywhere in the line, in key order;
        // an SS line takes doom's value.
        {Game::doom, " FMS = 30\nrem SFS = 1 FFS = 2\nSS = 4\nxHatWy\n" + text_lines,
         "FMS = 25\nFFS = 50\nSS = 0\nHatW = 3\n" + text_lines +
             "SMS = 25\nSFS = 50\nHatN = 5\nHatE = 6\nHatS = 7\n"},
        // A line that begins with a key is that key's line, as loading reads
        // it, whatever other keys its value holds.
        {Game::doom, "SFS = 1 FFS = 2\nSSX = 4 FMS\nalternate = -FMS\ndirectory = C:\\SS\n",
         "SFS = 50\nSS = 0\nalternate = \ndirectory = \nFMS = 25\nFFS = 50\nSMS = 25\n" + hats},
        // Other line ends pass through; replaced lines end in a line feed.
        {Game::doom, "rem x\r\nFMS = 30\r\nPDZ = 1\r\n\r\n",
         "rem x\r\nFMS = 25\nPDZ = 1\r\n\r\nFFS = 50\nSMS = 25\nSFS = 50\n" + hats + text_lines},
        // A last line without line end gets one before anything is appended.
        {Game::doom, "PDZ = 1", "PDZ = 1\n" + speeds + hats + text_lines},
        {Game::dark, "rem x", "rem x\nalternate = \ndirectory = \n"},
        // A piece of 127 characters is a line of its own.
        {Game::doom, "rem " + std::string(123, 'x') + "xFMS\n" + speeds + hats + text_lines,
         "rem " + std::string(123, 'x') + "FMS = 25\n" + speeds + hats + text_lines},
        // Every game replaces hat lines; heretic appends only the speed block.
        {Game::heretic, "HatN = 4\n", "HatN = 1\n" + speeds + text_lines},
        // The spinner line goes between the alternate and the directory line.
        {Game::duke3d, "",
         "FMS = 40\nFFS = 90\nSMS = 40\nSFS = 90\nalternate = \nSS = 8\ndirectory = \n"},
        {Game::duke3d, "directory = D:\\DUKE\nSS = 3\n",
         "directory = \nSS = 8\nFMS = 40\nFFS = 90\nSMS = 40\nSFS = 90\nalternate = \n"},
        // dark.ini gains only the text lines; its speed lines hold 0.
        {Game::dark, "rem dark\n\nFMS = 9\n", "rem dark\n\nFMS = 0\nalternate = \ndirectory = \n"},
    };
    for (const Case& c : cases) {
        const GameSettings settings = defaults(c.game);
        const std::string name = std::string(settings.name) + ".ini";
        // An empty text still creates a file, so duke3d's empty case is a rewrite: it gains the
        // missing lines but no header, which only a new file gets.
        write(name, c.before);
        menu::save_game_settings(settings);
        EXPECT_EQ(read(name), c.after) << "before: " << c.before;
    }
}

// A value typed in the menu has no line end, while one loaded from a file keeps the end of its
// line. Saving has to write exactly one in both cases.
TEST_F(MenuSettings, TextValuesKeepOneLineEndThroughLoadAndSave) {
    GameSettings doom = defaults(Game::doom);
    set_field_text(doom.alternate, "abc");
    // 79 characters are the most a text field holds, so this value leaves no room for a line end
    // when it is loaded back.
    set_field_text(doom.directory, std::string(79, 'D'));
    menu::save_game_settings(doom);
    const std::string first = read("doom.ini");
    EXPECT_NE(first.find("\nalternate = abc\ndirectory = " + std::string(79, 'D') + "\n"),
              std::string::npos);

    GameSettings loaded = defaults(Game::doom);
    menu::load_game_settings(loaded);
    EXPECT_EQ(menu::field_text(loaded.alternate), "abc\n");
    // The line end did not fit and is dropped on loading; the next save adds it again, so the file
    // still comes out the same.
    EXPECT_EQ(menu::field_text(loaded.directory), std::string(79, 'D'));
    menu::save_game_settings(loaded);
    EXPECT_EQ(read("doom.ini"), first);

    // A line that ended in CR LF is written back with both.
    write("doom.ini", "alternate = run.bat -x\r\n");
    // The record is used again without a reset: this file has no directory line, so the directory
    // loaded before stays in it.
    menu::load_game_settings(loaded);
    EXPECT_EQ(menu::field_text(loaded.alternate), "run.bat -x\r\n");
    menu::save_game_settings(loaded);
    // "alternate = " is 12 characters, "run.bat -x" is 10 and CR LF is 2, which makes 24. The
    // lines appended after it are not compared here.
    EXPECT_EQ(read("doom.ini").substr(0, 24), "alternate = run.bat -x\r\n");
}

// A file whose bytes a save would not change is not rewritten: it keeps
// its inode (a rewrite renames a new file over it).
TEST_F(MenuSettings, AnUnchangedFileIsNotRewritten) {
    GameSettings doom = defaults(Game::doom);
    menu::save_game_settings(doom);
    const std::string before = read("doom.ini");
    // Gives 0 when the file cannot be examined. A rewrite has the new file beside the old one
    // until the rename, so the two cannot share a number and a rewrite shows as a change.
    const auto inode = [&] {
        struct stat info {};
        return ::stat((mouse_dir() / "doom.ini").c_str(), &info) == 0 ? info.st_ino : 0;
    };
    const auto first = inode();
    // The result is an optional failure. Empty means that nothing went wrong, also when there was
    // nothing to write.
    EXPECT_FALSE(menu::save_game_settings(doom));
    EXPECT_EQ(inode(), first);
    EXPECT_EQ(read("doom.ini"), before);
    doom.forward_medium_speed = 30;
    EXPECT_FALSE(menu::save_game_settings(doom));
    EXPECT_NE(inode(), first);
}

// What the menu does with a game's file: loading at start-up, saving when
// it is left (the records start from the defaults each time).
std::string load_and_save(Game game) {
    // Starts from the defaults and not from an earlier record, so what comes back can only have
    // come through the file. The directory is returned as a string of its own because the record
    // ends with the call.
    GameSettings s = defaults(game);
    menu::load_game_settings(s);
    menu::save_game_settings(s);
    return std::string(menu::field_text(s.directory));
}

// Each directory contains a key's name, such as the SS in CLASSICS. The line begins with
// "directory", which decides whose line it is; a search for keys anywhere in it would turn it into
// an SS or FMS line and lose the path.
TEST_F(MenuSettings, ADirectoryHoldingAKeysNameStaysOneLineThroughEverySave) {
    for (const std::string directory :
         {"C:\\GAMES\\SSDOOM", "C:\\GAMES\\CLASSICS", "D:\\FMS\\HatN", "C:\\alternate"}) {
        SCOPED_TRACE(directory);
        GameSettings doom = defaults(Game::doom);
        set_field_text(doom.directory, directory);
        const std::string written = menu::new_settings_text(doom);
        write("doom.ini", written);
        // Several rounds, so that a line added or lost at each save would show even if the first
        // round looked right.
        for (int save = 0; save < 5; ++save) {
            EXPECT_EQ(load_and_save(Game::doom), directory + "\n");
            EXPECT_EQ(read("doom.ini"), written) << "save " << save;
        }
    }
}

TEST_F(MenuSettings, AValuesLineEndAndAnAppendedOneNeverMakeTwo) {
    // All three count as a complete line end, the lone CR included. A value that already ends in
    // one gets no further line feed, which would leave an empty line behind it.
    for (const std::string line_end : {"\n", "\r\n", "\r"}) {
        SCOPED_TRACE(::testing::PrintToString(line_end));
        GameSettings dark = defaults(Game::dark);
        set_field_text(dark.alternate, "dark.exe -x" + line_end);
        set_field_text(dark.directory, "C:\\DARK" + line_end);
        // Appended to an existing file,
        write("dark.ini", "rem dark\n");
        menu::save_game_settings(dark);
        EXPECT_EQ(read("dark.ini"), "rem dark\nalternate = dark.exe -x" + line_end +
                                        "directory = C:\\DARK" + line_end);
        // and in a new one.
        fs::remove(mouse_dir() / "dark.ini");
        menu::save_game_settings(dark);
        const std::string fresh = read("dark.ini");
        // Compares from the first text line on. The header before it does not contain the word
        // "alternate", so the search cannot stop too early.
        EXPECT_EQ(fresh.substr(fresh.find("alternate")),
                  "alternate = dark.exe -x" + line_end + "directory = C:\\DARK" + line_end);
    }
}

TEST_F(MenuSettings, ATextLineKeepsTheLineEndOfTheLineItReplaces) {
    GameSettings dark = defaults(Game::dark);
    set_field_text(dark.alternate, "new");  // typed: no line end of its own
    // This value brings a line feed of its own, but the line it replaces ends in CR LF, and that
    // is the end that must be written.
    set_field_text(dark.directory, "C:\\NEW\n");
    // The alternate key appears twice. Both lines are replaced with the same value, each keeping
    // its own end: CR LF for the first, a lone CR for the last.
    write("dark.ini", "alternate = old\r\ndirectory = old\r\n\r\nalternate = 2\r");
    menu::save_game_settings(dark);
    EXPECT_EQ(read("dark.ini"), "alternate = new\r\ndirectory = C:\\NEW\r\n\r\nalternate = new\r");
}

TEST_F(MenuSettings, AFileWithCarriageReturnLineEndsKeepsEveryLine) {
    write("doom.ini", "rem hello\rPDZ = 20\rFMS = 30\rYaw03 = 5\rdirectory = C:\\DOOM\r");
    GameSettings doom = defaults(Game::doom);
    menu::load_game_settings(doom);
    EXPECT_EQ(doom.forward_medium_speed, 30);
    EXPECT_EQ(menu::field_text(doom.directory), "C:\\DOOM\r");
    menu::save_game_settings(doom);
    // The replaced speed line ends in a line feed even here, while the directory line keeps its
    // CR. Lines that hold no key pass through with the ends they had.
    EXPECT_EQ(read("doom.ini"),
              "rem hello\rPDZ = 20\rFMS = 30\nYaw03 = 5\rdirectory = C:\\DOOM\r"
              "FFS = 50\nSMS = 25\nSFS = 50\nHatN = 5\nHatE = 6\nHatS = 7\nHatW = 3\n"
              "alternate = \n");
    // The next start reads the same and the next save writes the same.
    const std::string first = read("doom.ini");
    EXPECT_EQ(load_and_save(Game::doom), "C:\\DOOM\r");
    EXPECT_EQ(read("doom.ini"), first);

    // A CR LF stays one line end; a lone CR at the end of the file ends its line.
    const std::string mixed = "rem a\r\nrem b\rFMS = 3\r";
    // The lone CR after "rem b" separates it from the FMS line; if it did not, the two would be
    // one line holding a key and the rem text would be lost. Dark's speed is written as 0.
    EXPECT_EQ(menu::rewritten_settings_text(defaults(Game::dark), mixed),
              "rem a\r\nrem b\rFMS = 0\nalternate = \ndirectory = \n");
}

// The shapes that made a rewrite of the rewritten text differ from it.
TEST_F(MenuSettings, RewritingTheRewrittenTextChangesNothing) {
    using namespace std::string_literals;
    // The long entries put a line end on a limit. "directory = " and 115 letters fill a piece of
    // 127, so the line end falls outside it. 78 letters and a CR fill the 79 characters of the
    // field, so the LF is cut off. "rem " and 122 letters make the CR the 127th character and its
    // LF the 128th. The s suffix keeps the text after the null character.
    const std::string inputs[] = {
        "directory=FFS",
        "\0directory=FFS"s,
        "directory = C:\\GAMES\\SSDOOM\n",
        "alternate = -x\r\nFMS = 99\r\n",
        "rem a\rdirectory = x\r\n\nrem directory\n\n",
        "directory = " + std::string(115, 'a') + "\r\ndirectory = v\r",
        "directory = " + std::string(115, 'a') + "\ndirectory = v\rrem directory\r\n\n",
        "directory = " + std::string(78, 'b') + "\r\n\nSS\n",
        "rem " + std::string(122, 'x') + "\r\nFMS\n",
    };
    for (const GameSettings& game : menu::default_game_settings) {
        for (const std::string& input : inputs) {
            SCOPED_TRACE(game.name + (": " + ::testing::PrintToString(input)));
            GameSettings s = game;
            menu::read_settings_text(s, input);
            const std::string once = menu::rewritten_settings_text(s, input);
            // First the record that produced the text is used again, as in a second save without a
            // restart; below, a record loaded from the new text stands for the next start.
            EXPECT_EQ(menu::rewritten_settings_text(s, once), once);
            GameSettings again = game;
            menu::read_settings_text(again, once);
            EXPECT_EQ(menu::rewritten_settings_text(again, once), once);
        }
    }
}

TEST_F(MenuSettings, NewFilesHoldTheHeaderAndEachGamesLines) {
    const std::string text_lines = "alternate = \ndirectory = \n";
    auto header = [](const char* file) {
        return "rem  Vorlan Striker configuration file; " + std::string(file) + "\n" +
               std::string(menu::settings_notice);
    };
    // In a new file blank lines set off the speeds and the hats. A rewrite that appends these
    // lines adds no blank ones.
    const std::string doom_body =
        "\nFMS = 25\nFFS = 50\nSMS = 25\nSFS = 50\n\nHatN = 5\nHatE = 6\nHatS = 7\nHatW = 3\n" +
        text_lines;
    const std::string heretic_body = "\nFMS = 25\nFFS = 50\nSMS = 25\nSFS = 50\n" + text_lines;
    menu::save_all_settings(menu::default_game_settings);
    EXPECT_EQ(names(), (std::vector<std::string>{"dark.ini", "doom.ini", "doom2.ini", "duke3d.ini",
                                                 "heretic.ini", "hexen.ini"}));
    EXPECT_EQ(read("doom.ini"), header("doom.ini") + doom_body);
    EXPECT_EQ(read("doom2.ini"), header("doom2.ini") + doom_body);
    EXPECT_EQ(read("heretic.ini"), header("heretic.ini") + heretic_body);
    EXPECT_EQ(read("hexen.ini"), header("hexen.ini") + heretic_body);
    // A new duke3d.ini has its spinner line before the alternate line, whereas a rewrite that has
    // to append them puts it between alternate and directory. The speeds follow the notice without
    // a blank line.
    EXPECT_EQ(
        read("duke3d.ini"),
        header("duke3d.ini") + "FMS = 40\nFFS = 90\nSMS = 40\nSFS = 90\nSS = 8\n" + text_lines);
    EXPECT_EQ(read("dark.ini"), header("dark.ini") + "\n" + text_lines);

    // Rewriting the menu's own files changes nothing, the notice included.
    const std::string before = read("duke3d.ini");
    menu::save_all_settings(menu::default_game_settings);
    EXPECT_EQ(read("duke3d.ini"), before);
    // A rewrite replaces a line that mentions a key even if it is a rem line, so a key's name in
    // the notice would make the first rewrite destroy part of it.
    for (const char* key : {"FMS", "FFS", "SMS", "SFS", "HatN", "HatE", "HatS", "HatW", "SS",
                            "alternate", "directory"}) {
        EXPECT_EQ(menu::settings_notice.find(key), std::string_view::npos) << key;
    }
}

TEST_F(MenuSettings, LoadAllFillsEachGameFromItsOwnFile) {
    write("doom2.ini", "FMS = 11\n");
    write("hexen.ini", "FMS = 12\n");
    write("duke3d.ini", "SS = 3\n");
    menu::GameSettingsSet games = menu::default_game_settings;
    menu::load_all_settings(games);
    // Three games have a file with a value of its own, so a value loaded into the wrong record
    // shows. The other games have none and must keep their defaults.
    for (std::size_t i = 0; i < menu::game_count; ++i) {
        GameSettings expected = menu::default_game_settings[i];
        if (i == menu::game_index(Game::doom2))
            expected.forward_medium_speed = 11;
        if (i == menu::game_index(Game::hexen))
            expected.forward_medium_speed = 12;
        if (i == menu::game_index(Game::duke3d))
            expected.spinner_speed = 3;
        EXPECT_EQ(describe(games[i]), describe(expected));
    }
}

TEST_F(MenuSettings, WithoutCmouseNothingIsReadOrWritten) {
    // 30 differs from the default of 25, so a load that found this file would show in the records,
    // and a save of the defaults would show in the file.
    write("doom.ini", "FMS = 30\n");
    // The current directory belongs to the whole process, so it is put back at the end for the
    // tests that run later.
    const fs::path saved_cwd = fs::current_path();
    for (const char* value : {static_cast<const char*>(nullptr), ""}) {
        if (value == nullptr) {
            ::unsetenv("CMOUSE");
        } else {
            ::setenv("CMOUSE", value, 1);
        }
        // The empty value would name the root of the current drive.
        fs::current_path(drive_.root());
        ::setenv("VSDOS_DRIVE_C", drive_.root().c_str(), 1);
        platform::dos::reset_state();
        menu::GameSettingsSet games = menu::default_game_settings;
        menu::load_all_settings(games);
        EXPECT_EQ(games[0].forward_medium_speed, 25);
        menu::save_all_settings(games);
        EXPECT_EQ(names(), std::vector<std::string>{"doom.ini"});
        EXPECT_EQ(read("doom.ini"), "FMS = 30\n");
        // With an empty CMOUSE, a path made of it and the file name would be \doom.ini, which
        // drive C: would place here.
        EXPECT_FALSE(fs::exists(drive_.root() / "doom.ini"));
    }
    ::unsetenv("VSDOS_DRIVE_C");
    fs::current_path(saved_cwd);
}

TEST_F(MenuSettings, AFileThatCannotBeWrittenKeepsItsBytesAndTheOthersAreSaved) {
    // doom.ini is a directory: skipped, the others are written.
    fs::create_directory(mouse_dir() / "doom.ini");
    menu::save_all_settings(menu::default_game_settings);
    EXPECT_TRUE(fs::is_directory(mouse_dir() / "doom.ini"));
    // The five files that could be written and the directory named doom.ini.
    EXPECT_EQ(names().size(), 6u);
    fs::remove(mouse_dir() / "doom.ini");

    // Every write beyond 16 bytes fails (root too): the old bytes survive and
    // no temporary file is left behind.
    const std::string old = "rem old\nFMS = 30\nPDZ = 12\n";
    write("doom.ini", old);
    {
        // The limit covers just this block, so the old file is written before it and the checks
        // and saves after it can write in full.
        const FileSizeLimit limit(16);
        menu::save_game_settings(defaults(Game::doom));
    }
    EXPECT_EQ(read("doom.ini"), old);

    // A directory that may not be written to: the same, where it holds.
    ::chmod(mouse_dir().c_str(), 0555);
    // Root may write whatever the mode says, so the check is made only where the directory really
    // refuses.
    if (::access(mouse_dir().c_str(), W_OK) != 0) {
        menu::save_game_settings(defaults(Game::doom));
        EXPECT_EQ(read("doom.ini"), old);
    }
    ::chmod(mouse_dir().c_str(), 0755);
    EXPECT_EQ(names(), (std::vector<std::string>{"dark.ini", "doom.ini", "doom2.ini", "duke3d.ini",
                                                 "heretic.ini", "hexen.ini"}));

    // A rewrite keeps the file's permission bits.
    ::chmod((mouse_dir() / "doom.ini").c_str(), 0604);
    menu::save_game_settings(defaults(Game::doom));
    // Makes sure the file was really replaced; otherwise the mode below would be unchanged for the
    // wrong reason. 0604 is an unusual mode that a newly created file would hardly get by chance.
    EXPECT_NE(read("doom.ini"), old);
    struct stat info {};
    ASSERT_EQ(::stat((mouse_dir() / "doom.ini").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777u, 0604u);
}

// Every file the save could not write comes back with the reason, in the
// order of the games; the others are written.
TEST_F(MenuSettings, SavingTellsWhichFilesWereNotWrittenAndWhy) {
    using Failures = std::vector<std::pair<std::string, std::string>>;
    // The failures expected when no game can be saved: one for each game, in the order of the
    // defaults table, all with the same reason.
    auto each_game = [](const std::string& directory, const std::string& reason) {
        Failures all;
        for (const GameSettings& game : menu::default_game_settings)
            all.emplace_back(directory + game.name + ".ini", reason);
        return all;
    };
    // Gives the case of a directory below a file something to run into. It lies outside the mouse
    // directory, so clearing that between cases leaves it in place.
    std::ofstream(drive_.root() / "FILE") << "a file, not a directory\n";
    const bool root = ::geteuid() == 0;
    enum class Setup { none, unset, doom_is_directory, read_only_doom, read_only_directory };
    const struct {
        const char* name;
        const char* cmouse;
        Setup setup;
        Failures expected;
    } cases[] = {
        {"all written", "M:\\MOUSE", Setup::none, {}},
        {"CMOUSE unset", nullptr, Setup::unset, each_game("", "CMOUSE is not set")},
        {"CMOUSE empty", "", Setup::none, each_game("", "CMOUSE is not set")},
        {"a missing directory", "M:\\NOPE", Setup::none,
         each_game("M:\\NOPE\\", "the directory M:\\NOPE is not there")},
        {"a directory below a file", "M:\\FILE\\MOUSE", Setup::none,
         each_game("M:\\FILE\\MOUSE\\", "the directory M:\\FILE\\MOUSE is not there")},
        {"doom.ini is a directory",
         "M:\\MOUSE",
         Setup::doom_is_directory,
         {{"M:\\MOUSE\\doom.ini", "it is a directory"}}},
        {"a read-only doom.ini",
         "M:\\MOUSE",
         Setup::read_only_doom,
         {{"M:\\MOUSE\\doom.ini", "it is read-only"}}},
        {"a directory that takes no new file", "M:\\MOUSE", Setup::read_only_directory,
         each_game("M:\\MOUSE\\", "no new file can be created in M:\\MOUSE")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with an empty directory, so a file found afterwards was written by this
        // case. The mode is set back to 0755 before each round ends, or the files could not be
        // removed here.
        fs::remove_all(mouse_dir());
        fs::create_directory(mouse_dir());
        if (c.cmouse == nullptr)
            ::unsetenv("CMOUSE");
        else
            ::setenv("CMOUSE", c.cmouse, 1);
        if (c.setup == Setup::doom_is_directory)
            fs::create_directory(mouse_dir() / "doom.ini");
        if (c.setup == Setup::read_only_doom) {
            // The text must be written before the mode forbids it. Renaming a new file over this
            // one would need only a writable directory, so the case requires that a read-only file
            // is refused all the same.
            write("doom.ini", "FMS = 30\n");
            ::chmod((mouse_dir() / "doom.ini").c_str(), 0444);
        }
        if (c.setup == Setup::read_only_directory)
            ::chmod(mouse_dir().c_str(), 0555);
        const bool needs_permissions =
            c.setup == Setup::read_only_doom || c.setup == Setup::read_only_directory;
        if (needs_permissions && root) {
            ::chmod(mouse_dir().c_str(), 0755);
            std::cout << "skipped \"" << c.name << "\": root writes whatever the mode\n";
            continue;
        }
        Failures got;
        for (const platform::dos::FileFailure& f :
             menu::save_all_settings(menu::default_game_settings))
            got.emplace_back(f.dos_path, f.reason);
        ::chmod(mouse_dir().c_str(), 0755);
        // Compares whole lists, so the order of the failures and a surplus or missing one count as
        // well.
        EXPECT_EQ(got, c.expected);
        // Every file not reported was written.
        for (const GameSettings& game : menu::default_game_settings) {
            const std::string name = std::string(game.name) + ".ini";
            // The end of the path is enough to tell the files apart: a path ending in doom2.ini
            // does not end in doom.ini.
            const bool reported = std::any_of(
                got.begin(), got.end(), [&](const auto& f) { return f.first.ends_with(name); });
            EXPECT_TRUE(reported || fs::is_regular_file(mouse_dir() / name)) << name;
        }
    }

    // A write that fails part way (a full disk) names the file too.
    ::setenv("CMOUSE", "M:\\MOUSE", 1);
    write("doom.ini", "rem old\nFMS = 30\nPDZ = 12\n");
    // Declared outside the block so that the result outlives the size limit and the checks run
    // without it.
    std::optional<platform::dos::FileFailure> failure;
    {
        const FileSizeLimit limit(16);
        failure = menu::save_game_settings(defaults(Game::doom));
    }
    // Stops the test here if no failure came back, because the lines below read the value inside
    // the optional.
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->dos_path, "M:\\MOUSE\\doom.ini");
    EXPECT_EQ(failure->reason, "writing it failed (is the disk full?)");
    EXPECT_EQ(read("doom.ini"), "rem old\nFMS = 30\nPDZ = 12\n");
}

}  // namespace
