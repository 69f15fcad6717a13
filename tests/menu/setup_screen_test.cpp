// The game setup screens: sliders by keys, arrows and presses, Default and
// Cancel, the screens' Tab orders and their differences, OK.
#include "menu/game_settings.h"
#include "menu/settings_file.h"
#include "tests/menu/menu_rig.h"

namespace menu_test {
namespace {

using SetupScreens = MenuRig;

// Keys from the main menu's DOOM item to each screen.
const std::string open_doom = "key Enter\n";
const std::string open_heretic = "key Down Down Enter\n";
const std::string open_dark = "key Down Down Down Down Enter\n";
const std::string open_duke3d = "key Down Down Down Down Down Enter\n";

struct Bar {
    int x1, y1, x2, y2;
};
constexpr Bar forward = {250, 45, 500, 65};
constexpr Bar strafe = {250, 95, 500, 115};
constexpr Bar strafe_button = {250, 120, 500, 140};
constexpr Bar spinner = {180, 210, 430, 230};
constexpr Bar north_column = {220, 190, 300, 370};

bool focused(const Picture& p, const Bar& b) {
    return p.outlined(b.x1, b.y1, b.x2, b.y2, rgb::white);
}
bool at_rest(const Picture& p, const Bar& b) {
    return p.outlined(b.x1, b.y1, b.x2, b.y2, rgb::lightgray);
}
// RED from x1 + 1 up to x1 + n, BLACK from there to the bar's end.
void expect_fill(const Picture& p, const Bar& b, int n) {
    EXPECT_TRUE(p.all_of(b.x1 + 1, b.y1 + 5, b.x1 + n, b.y2 - 5, rgb::red)) << n;
    if (b.x1 + n + 1 < b.x2 - 1) {
        EXPECT_TRUE(p.all_of(b.x1 + n + 1, b.y1 + 5, b.x2 - 1, b.y2 - 4, rgb::black)) << n;
    }
}

menu::GameSettings defaults_of(menu::Game game) {
    return menu::default_game_settings[menu::game_index(game)];
}

TEST_F(SetupScreens, SliderFillEndsAtItsValue) {
    menu::GameSettings doom = defaults_of(menu::Game::doom);
    doom.forward_medium_speed = 25, doom.side_medium_speed = 1, doom.side_fast_speed = 50;
    write_file(settings_path("doom"), menu::new_settings_text(doom));
    ASSERT_EQ(menu(open_doom + shot("doom") + "key Esc Esc\n").status, 0);
    const Picture p = picture("doom");
    expect_fill(p, forward, 124);        // 25 / 50 of 249 pixels
    expect_fill(p, strafe, 4);           // 1 / 50
    expect_fill(p, strafe_button, 249);  // all of it
    EXPECT_TRUE(focused(p, forward));
}

TEST_F(SetupScreens, KeysArrowsAndPressesSetTheSpeeds) {
    load_driver("striker");
    menu::GameSettings doom = defaults_of(menu::Game::doom);
    doom.forward_medium_speed = 48;
    write_file(settings_path("doom"), menu::new_settings_text(doom));
    const std::string script =
        open_doom + "key Right\n" +  // 48 -> 50
        click(246, 80) +             // the Forward + Button bar's left end: 1
        "mouse 515 107\npress\n" + shot("pressed") + "release\n" + shot("released") +  // +5
        click(200, 128) + "key Left\n" +  // the Strafe + Button label box, then -5
        click(265, 450) +                 // OK
        "key Esc\n";
    const RunResult r = menu(script);
    ASSERT_EQ(r.status, 0) << r.err;
    // Inside the Strafe right arrow, clear of the cursor square.
    EXPECT_EQ(picture("pressed").at(511, 103), rgb::white);
    EXPECT_EQ(picture("released").at(511, 103), rgb::red);
    EXPECT_TRUE(focused(picture("released"), strafe));
    doom.forward_medium_speed = 50, doom.forward_fast_speed = 1, doom.side_medium_speed = 30,
    doom.side_fast_speed = 45;
    EXPECT_EQ(settings("doom"), menu::new_settings_text(doom));
}

TEST_F(SetupScreens, CancelAfterDefaultRestoresEverything) {
    menu::GameSettings doom = defaults_of(menu::Game::doom);
    doom.forward_medium_speed = 30, doom.spinner_speed = 3, doom.hat_north = 1;
    menu::set_field_text(doom.alternate, "mydoom.bat -fast\n");
    menu::set_field_text(doom.directory, "C:\\GAMES\\DOOM\n");
    const std::string before = menu::new_settings_text(doom);
    write_file(settings_path("doom"), before);
    const RunResult r = menu(open_doom + "key ShiftTab Enter\n" + shot("default") +
                             "key ShiftTab ShiftTab Enter\nkey Esc\n");
    ASSERT_EQ(r.status, 0) << r.err;
    expect_fill(picture("default"), forward, 124);  // 25 again
    EXPECT_EQ(settings("doom"), before);
}

TEST_F(SetupScreens, DukeSpinnerOutOfRangeIsCorrectedAndKeptByCancel) {
    const struct {
        std::int16_t in_file, shown;
        int fill;
    } cases[] = {{0, 1, 31}, {12, 8, 249}, {5, 5, 155}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in_file);
        menu::GameSettings duke = defaults_of(menu::Game::duke3d);
        duke.spinner_speed = c.in_file;
        write_file(settings_path("duke3d"), menu::new_settings_text(duke));
        ASSERT_EQ(menu(open_duke3d + shot("duke") + "key Esc Esc\n").status, 0);
        expect_fill(picture("duke"), spinner, c.fill);
        duke.spinner_speed = c.shown;
        EXPECT_EQ(settings("duke3d"), menu::new_settings_text(duke));
    }
}

TEST_F(SetupScreens, EnterOnASliderRedrawsHereticButNotDoom) {
    ASSERT_EQ(
        menu(open_heretic + "key Down Down Enter\n" + shot("heretic") + "key Esc Esc\n").status, 0);
    ASSERT_EQ(menu(open_doom + "key Down Down Enter\n" + shot("doom") + "key Esc Esc\n").status, 0);
    const Picture heretic = picture("heretic"), doom = picture("doom");
    EXPECT_TRUE(focused(heretic, forward));
    EXPECT_TRUE(at_rest(heretic, strafe));
    EXPECT_TRUE(focused(doom, strafe));
    EXPECT_TRUE(at_rest(doom, forward));
}

TEST_F(SetupScreens, TabOrdersWrapAtEachScreensSize) {
    // From Forward back to Default, on to Forward, then back over the text
    // field to the last index of the order.
    const std::string walk = "key ShiftTab\n" + shot("default") + "key Tab\n" + shot("forward") +
                             "key ShiftTab ShiftTab ShiftTab ShiftTab ShiftTab ShiftTab\n" +
                             shot("last") + "key Esc Esc\n";
    const struct {
        const char* name;
        const std::string& open;
        Bar last;
    } screens[] = {{"doom", open_doom, north_column},
                   {"heretic", open_heretic, strafe_button},
                   {"duke3d", open_duke3d, spinner}};
    for (const auto& s : screens) {
        SCOPED_TRACE(s.name);
        ASSERT_EQ(menu(s.open + walk).status, 0);
        EXPECT_EQ(picture("default").at(550, 435), rgb::white);
        EXPECT_TRUE(at_rest(picture("default"), forward));
        EXPECT_TRUE(focused(picture("forward"), forward));
        EXPECT_EQ(picture("forward").at(550, 435), rgb::lightgray);
        EXPECT_TRUE(focused(picture("last"), s.last));
    }

    // Dark Forces: Tab from Default edits the text field; Shift+Tab from
    // there wraps to Default; the typed text is kept.
    ASSERT_EQ(menu(open_dark + "key Tab Tab Tab Tab\ntype x\nkey ShiftTab\n" + shot("dark") +
                   "key ShiftTab ShiftTab Enter\nkey Esc\n")
                  .status,
              0);
    EXPECT_EQ(picture("dark").at(550, 435), rgb::white);
    menu::GameSettings dark = defaults_of(menu::Game::dark);
    menu::set_field_text(dark.alternate, "x");
    EXPECT_EQ(settings("dark"), menu::new_settings_text(dark));
}

// A key typed while the button is held on a text field or an arrow reaches
// the screen once the wait for the release ends, and the script goes on to
// its end, instead of the program waiting on the mouse for a release that
// the script only gives once the key has been read.
TEST_F(SetupScreens, AKeyTypedWhileTheButtonIsHeldDoesNotHoldUpTheScript) {
    load_driver("striker");
    const struct {
        const char* name;
        std::string open;
        int x, y;
        Bar focused_after_tab;
    } cases[] = {
        {"setup text field", open_doom, 300, 408, {40, 435, 170, 465}},  // Launch Game
        {"setup arrow", open_doom, 515, 55, {250, 70, 500, 90}},         // Forward + Button
        {"directories field", "key Up Up Enter\n", 300, 109, {20, 150, 610, 168}},  // DOOM II
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const RunResult r =
            menu(c.open + "mouse " + std::to_string(c.x) + " " + std::to_string(c.y) +
                 "\npress\nkey Tab\nrelease\n" + shot("after"));
        EXPECT_EQ(r.status, 3) << r.err;
        EXPECT_NE(r.err.find("has run out"), std::string::npos) << r.err;
        EXPECT_TRUE(focused(picture("after"), c.focused_after_tab));
    }
}

// Typing at the end of an alternate line read with its line end goes before
// the line end; it never starts a settings line of its own.
TEST_F(SetupScreens, TypingAfterAnAlternateLineNeverStartsALineOfItsOwn) {
    for (const std::string line_end : {"\n", "\r\n"}) {
        SCOPED_TRACE(::testing::PrintToString(line_end));
        write_file(settings_path("dark"),
                   "alternate = -x" + line_end + "directory = C:\\DARK" + line_end);
        const RunResult r =
            menu(open_dark + "key ShiftTab\nkey Right Right\ntype  PDZ = 60\nkey Tab\n" +
                 "key Tab Enter\nkey Esc\n");  // the focus on Launch Game, then OK
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(settings("dark"),
                  "alternate = -x PDZ = 60" + line_end + "directory = C:\\DARK" + line_end);
    }
}

TEST_F(SetupScreens, OnlyDarkForcesOkWritesTheFiles) {
    // The scripts end without leaving the menu, which writes nothing then.
    RunResult r = menu(open_doom + "key Right ShiftTab ShiftTab ShiftTab Enter\n");
    EXPECT_EQ(r.status, 3);
    for (const menu::GameSettings& game : menu::default_game_settings)
        EXPECT_FALSE(fs::exists(settings_path(game.name))) << game.name;

    r = menu(open_dark + "key Tab Enter\n");
    EXPECT_EQ(r.status, 3);
    for (const menu::GameSettings& game : menu::default_game_settings)
        EXPECT_EQ(settings(game.name), menu::new_settings_text(game)) << game.name;
}

}  // namespace
}  // namespace menu_test
