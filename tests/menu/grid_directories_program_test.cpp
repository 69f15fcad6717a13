// The hat switch grid and the Set Directories screen in the real vsmenu:
// what is set there reaches the settings files when the menu is left.
#include <array>
#include <cstdint>

#include "menu/game_settings.h"
#include "menu/settings_file.h"
#include "platform/graphics/bgi.h"
#include "tests/menu/menu_rig.h"

namespace menu_test {
namespace {

using GridAndDirectories = MenuRig;

// From the main menu's DOOM item: Up to Exit, Up again to Set Directories.
const std::string open_doom = "key Enter\n";
const std::string open_directories = "key Up Up Enter\n";

menu::GameSettings doom_defaults() {
    return menu::default_game_settings[menu::game_index(menu::Game::doom)];
}

TEST_F(GridAndDirectories, ANorthWeaponSetOnTheDoomScreenReachesTheFile) {
    load_driver("striker");
    menu::GameSettings doom = doom_defaults();  // North: Rocket Launcher
    write_file(settings_path("doom"), menu::new_settings_text(doom));
    const std::string script = open_doom + click(250, 200) +  // North, Fist/Chainsaw row
                               shot("pressed") + "key Down\n" + shot("down") +
                               click(265, 450) +  // OK
                               "key Esc\n";
    const RunResult r = menu(script);
    ASSERT_EQ(r.status, 0) << r.err;

    const Picture pressed = picture("pressed");
    ASSERT_TRUE(pressed.loaded());
    EXPECT_TRUE(pressed.outlined(220, 190, 300, 370, rgb::white));  // the column highlight
    EXPECT_TRUE(pressed.all_of(221, 191, 240, 214, rgb::magenta));  // Fist/Chainsaw marked
    EXPECT_TRUE(pressed.all_of(221, 293, 299, 317, rgb::blue));     // Rocket Launcher erased
    EXPECT_TRUE(pressed.all_of(301, 319, 389, 343, rgb::magenta));  // East keeps Plasma
    const Picture down = picture("down");
    EXPECT_TRUE(down.all_of(221, 191, 240, 214, rgb::blue));     // left of the cursor square
    EXPECT_TRUE(down.all_of(221, 216, 299, 240, rgb::magenta));  // Pistol

    doom.hat_north = 1;  // Pistol, "HatN = 2" in the file
    EXPECT_EQ(settings("doom"), menu::new_settings_text(doom));
}

TEST_F(GridAndDirectories, ADirectorySetAndConfirmedReachesTheFileOnlyWhenTheMenuIsLeft) {
    load_driver("striker");
    menu::GameSettings doom = doom_defaults();
    menu::set_field_text(doom.directory, "C:\\GAME");
    const std::string before = menu::new_settings_text(doom);
    write_file(settings_path("doom"), before);
    // The DOOM field's text ends in its line end; typing goes before it.
    const std::string set_directory = open_directories + "key Tab Tab\ntype 2\n" + shot("editing") +
                                      click(200, 405);  // OK, ending the edit

    // Ended by its script right after OK: nothing has been written.
    const RunResult stopped = menu(set_directory);
    EXPECT_EQ(stopped.status, 3) << stopped.err;
    EXPECT_EQ(settings("doom"), before);
    const Picture editing = picture("editing");
    ASSERT_TRUE(editing.loaded());
    EXPECT_TRUE(editing.outlined(20, 100, 610, 118, rgb::white));  // the DOOM field
    EXPECT_EQ(editing.at(86, 109), rgb::magenta);  // the cursor cell after "C:\GAME2"

    const RunResult left = menu(set_directory + "key Esc\n");
    ASSERT_EQ(left.status, 0) << left.err;
    menu::set_field_text(doom.directory, "C:\\GAME2");
    EXPECT_EQ(settings("doom"), menu::new_settings_text(doom));
}

// The 8x8 glyph of `c` as drawn alone: row by row, bit 7 the leftmost column.
std::array<std::uint8_t, 8> glyph_alone(char c) {
    bgi::cleardevice();
    bgi::settextstyle(bgi::DEFAULT_FONT, bgi::HORIZ_DIR, 1);
    bgi::setcolor(bgi::WHITE);
    const char text[2] = {c, '\0'};
    bgi::outtextxy(0, 0, text);
    std::array<std::uint8_t, 8> rows{};
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            if (bgi::pixel_at(x, y) != bgi::BLACK)
                rows[y] = static_cast<std::uint8_t>(rows[y] | 0x80 >> x);
    return rows;
}

// Each character of the DOOM field (20, 100)-(610, 118) stands whole in its
// cell i, (22 + 8i, 101)-(29 + 8i, 117): its pixels are those of its glyph
// drawn alone, in the cell's middle eight rows, and nothing else of the cell
// is lit; a neighbour painting over it, or a glyph wider than its cell,
// shows as a difference.
void expect_whole_glyphs(const Picture& shot, const std::string& text, std::size_t cursor_cell) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool cursor = i == cursor_cell;
        const std::uint32_t ink = cursor ? rgb::white : rgb::lightgray;
        const std::uint32_t paper = cursor ? rgb::magenta : rgb::black;
        const std::array<std::uint8_t, 8> glyph = glyph_alone(text[i]);
        const int left = 22 + 8 * static_cast<int>(i);
        std::string differences;
        for (int y = 101; y <= 117; ++y)
            for (int x = left; x < left + 8; ++x) {
                const int row = y - 105, column = x - left;
                const bool lit = row >= 0 && row < 8 && (glyph[row] & (0x80 >> column)) != 0;
                if (shot.at(x, y) != (lit ? ink : paper))
                    differences += " (" + std::to_string(x) + "," + std::to_string(y) + ")";
            }
        EXPECT_EQ(differences, "") << "cell " << i << " '" << text[i] << "'";
    }
    const int after = 22 + 8 * static_cast<int>(text.size());
    EXPECT_TRUE(shot.all_of(after, 101, 609, 117, rgb::black));  // the empty cells
}

TEST_F(GridAndDirectories, EachCharacterOfADirectoryStandsWholeInItsCell) {
    menu::GameSettings doom = doom_defaults();
    const std::string directory = "C:\\GAMES\\DOOM";
    menu::set_field_text(doom.directory, directory);
    write_file(settings_path("doom"), menu::new_settings_text(doom));
    const RunResult r = menu(open_directories + shot("at_rest") + "key Tab Tab\nkey Left Left\n" +
                             shot("editing") + "key Esc Esc\n");
    ASSERT_EQ(r.status, 0) << r.err;
    const Picture at_rest = picture("at_rest");
    ASSERT_TRUE(at_rest.loaded());
    EXPECT_TRUE(at_rest.outlined(20, 100, 610, 118, rgb::lightgray));
    expect_whole_glyphs(at_rest, directory, std::string::npos);
    // The file's line end comes after the text: two Lefts put the cursor on
    // the second O, WHITE on MAGENTA.
    const Picture editing = picture("editing");
    ASSERT_TRUE(editing.loaded());
    EXPECT_TRUE(editing.outlined(20, 100, 610, 118, rgb::white));
    expect_whole_glyphs(editing, directory, directory.size() - 2);
}

// Typing at the end of a value read with its line end (here CR LF) goes
// before the line end; it never starts a settings line of its own.
TEST_F(GridAndDirectories, TypingAfterADirectoryNeverStartsALineOfItsOwn) {
    write_file(settings_path("doom"), "rem doom\r\nalternate = \r\ndirectory = C:\\GAME\r\n");
    const RunResult r = menu(open_directories + "key Tab Tab\nkey Right Right\ntype  PDZ = 60\n" +
                             "key ShiftTab ShiftTab Enter\nkey Esc\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(settings("doom"),
              "rem doom\r\nalternate = \r\ndirectory = C:\\GAME PDZ = 60\r\n"
              "FMS = 25\nFFS = 50\nSMS = 25\nSFS = 50\nHatN = 5\nHatE = 6\nHatS = 7\nHatW = 3\n");
}

TEST_F(GridAndDirectories, CancelOnSetDirectoriesKeepsTheFilesDirectory) {
    menu::GameSettings doom = doom_defaults();
    menu::set_field_text(doom.directory, "C:\\GAME");
    write_file(settings_path("doom"), menu::new_settings_text(doom));
    const RunResult r = menu(open_directories + "key Tab Tab\ntype 9\nkey Esc Esc\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(settings("doom").find("directory = C:\\GAME\n"), std::string::npos)
        << settings("doom");
}

}  // namespace
}  // namespace menu_test
