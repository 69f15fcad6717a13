/*
 * Runs the one-line text editor on scripted keys and presses, then checks its result, the buffer
 * and the framebuffer. edit() loads the buffer and blocks until a key or a press ends editing, so
 * a test queues all its steps first and looks at the cursor during the edit through probes placed
 * among them. Endings stands in for the owning screen: it notes which way the edit ended and
 * supplies the result that the edit hands back.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "platform/graphics/bgi.h"
#include "screen/fill_box.h"
#include "screen/text_field.h"
#include "toolkit_rig.h"

namespace screen_test {
namespace {

using screen::EditBuffer;
using screen::ScreenItem;
using screen::ScreenResult;

// Records which ending was taken; each gives its own result.
class Endings final : public screen::FieldEndings {
  public:
    ScreenResult next_field() override { return record("next", ScreenResult::stay); }
    ScreenResult previous_field() override { return record("previous", ScreenResult::ok); }
    ScreenResult pressed_on(std::int16_t item) override {
        return record("press " + std::to_string(item), ScreenResult::ended_by_press);
    }
    bool arrows_change_field() const override { return arrows; }

    std::vector<std::string> taken;
    bool arrows = false;

  private:
    ScreenResult record(std::string ending, ScreenResult result) {
        taken.push_back(std::move(ending));
        return result;
    }
};

constexpr int tab = 9, esc = 27, backspace = 8, enter = 13;
// Extended keys as the console gives them.
#define LEFT 0, 75
// Each of these macros expands to two list elements, the prefix and its code, so it belongs inside
// a braced list: {RIGHT, 'b'} holds three codes.
#define RIGHT 0, 77
#define UP 0, 72
#define DOWN 0, 80
#define DEL 224, 83
#define SHIFT_TAB 0, 15

class TextField : public Toolkit {
  protected:
    void SetUp() override {
        Toolkit::SetUp();
        s.items = items.data();
        s.hit_count = s.box_count = 2;
        focus.screen = &s;
        focus.item = focus.label = 0;
        screen::fill_box(cursor, items[0], 1, bgi::BLACK, bgi::BLACK);
    }

    // The cells showing the text-field cursor.
    static std::vector<int> cursor_cells() {
        std::vector<int> cells;
        // Cells are 8 pixels apart from x 21, one for each of 72 characters and one for the place
        // after the last: cell 72 is at 21 + 576 = 597, inside the field's right edge at 610.
        for (int i = 0; i <= 72; ++i)
            if (bgi::pixel_at(21 + 8 * i, 400) == bgi::MAGENTA)
                cells.push_back(i);
        return cells;
    }

    ScreenResult edit(const std::string& text) {
        buffer.load(text);
        const ScreenResult result = screen::edit_field(context, buffer, endings);
        // A script that runs out feeds Esc to the editor, so each one must hold its own ending key
        // or press. The flag is not reset between the edits of one test.
        EXPECT_FALSE(script.ran_out);
        return result;
    }

    std::array<ScreenItem, 2> items = {{{19, 399, 610, 417}, {40, 435, 170, 465}}};
    screen::Screen s;
    EditBuffer buffer;
    Endings endings;
};

TEST_F(TextField, CursorStartsOnTheLastCharacterAndNoneRemainsAfterwards) {
    struct Case {
        std::string text;
        int cell;
    };
    // Without a line end the cursor starts on the last character, cell 2 of "abc". With one it
    // starts just after the text, cell 3, whether the end is one code or two. Empty text has no
    // last character and starts at cell 0.
    for (const Case& c :
         {Case{"abc", 2}, Case{"abc\n", 3}, Case{"abc\r\n", 3}, Case{"abc\r", 3}, Case{"", 0}}) {
        script.then([&] { EXPECT_EQ(cursor_cells(), std::vector<int>{c.cell}) << c.text; });
        script.keys({tab});
        EXPECT_EQ(edit(c.text), ScreenResult::stay);
        EXPECT_TRUE(cursor_cells().empty());
        EXPECT_EQ(buffer.text(), c.text);
    }
    // The cells: BLACK boxes 8 pixels apart inside the field, one pixel in.
    EXPECT_TRUE(all_of(21, 400, 21, 416, bgi::BLACK));
    EXPECT_TRUE(all_of(20, 399, 20, 417, bgi::BLACK));
}

TEST_F(TextField, KeysMoveTheCursorAndEditTheText) {
    struct Case {
        std::string text;
        std::vector<int> keys;
        std::string result;
    };
    // Typing inserts before the cursor's cell. In the first case Right goes from 2 to 3 and stays,
    // 'x' gives "abcx" with the cursor on 4, Left returns to 3 and 'y' gives "abcyx". Delete at
    // the end of the text removes nothing.
    const Case cases[] = {
        {"abc", {RIGHT, RIGHT, 'x', RIGHT, LEFT, 'y'}, "abcyx"},  // Right at the end stays
        {"abc", {LEFT, LEFT, LEFT, LEFT, 'z'}, "zabc"},
        {"ac", {'b'}, "abc"},
        {"abc", {backspace}, "ac"},
        {"abc", {RIGHT, backspace, backspace}, "a"},
        {"abc", {DEL, DEL, LEFT, LEFT, DEL}, "b"},
        {"", {backspace, DEL, LEFT, RIGHT}, ""},
        {"abc\n", {'d', ' ', '~'}, "abcd ~\n"},
        {"ab", {0, 59, UP, DOWN, 1, 127, 200}, "ab"},  // F1, arrows here, controls
    };
    for (const Case& c : cases) {
        for (const int code : c.keys) script.keys({code});
        script.keys({enter});
        EXPECT_EQ(edit(c.text), ScreenResult::stay);
        EXPECT_EQ(buffer.text(), c.result) << c.text;
        EXPECT_TRUE(cursor_cells().empty());
    }
    EXPECT_EQ(endings.taken, std::vector<std::string>(std::size(cases), "next"));
}

// A value read from a settings file ends in its line end; the editor never
// reaches it, and the edited text gets it back.
TEST_F(TextField, TheLineEndOfAValueIsNeverEdited) {
    struct Case {
        std::string text;
        std::vector<int> keys;
        std::string result;
        int cursor_cell;  // when editing starts
    };
    // Delete in the fourth case finds nothing after "-x", so the line end survives and 'z' goes
    // before it. In the last case 78 characters are cut to 72 but the line end is kept; backspace
    // leaves 71 and 'c' makes 72 again.
    const Case cases[] = {
        {"-x\n", {RIGHT, RIGHT, 'y'}, "-xy\n", 2},
        {"-x\r\n", {RIGHT, RIGHT, 'y'}, "-xy\r\n", 2},
        {"-x\r", {RIGHT, 'y'}, "-xy\r", 2},
        {"-x\r\n", {DEL, DEL, 'z'}, "-xz\r\n", 2},
        {"-x\r\n", {backspace, backspace, backspace, DEL}, "\r\n", 2},
        {"-x\r\n", {LEFT, LEFT, LEFT, 'a'}, "a-x\r\n", 2},
        {"\r\n", {'q'}, "q\r\n", 0},
        {std::string(72, 'a') + "\r\n", {RIGHT, 'b'}, std::string(72, 'a') + "\r\n", 72},
        {std::string(78, 'a') + "\n", {backspace, 'c'}, std::string(71, 'a') + "c\n", 72},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.text));
        script.then([&] { EXPECT_EQ(cursor_cells(), std::vector<int>{c.cursor_cell}); });
        for (const int code : c.keys) script.keys({code});
        script.then([&] { EXPECT_LE(cursor_cells().at(0), static_cast<int>(buffer.length())); });
        script.keys({tab});
        EXPECT_EQ(edit(c.text), ScreenResult::stay);
        EXPECT_EQ(buffer.text(), c.result);
    }
}

TEST_F(TextField, FullFieldRefusesTheSeventyThirdCharacter) {
    const std::string full(72, 'a');
    script.keys({'b', RIGHT});
    script.then([&] { EXPECT_EQ(cursor_cells(), std::vector<int>{72}); });
    script.keys({'c', tab});
    EXPECT_EQ(edit(full), ScreenResult::stay);
    EXPECT_EQ(buffer.text(), full);

    // Editing starts on cell 71. Backspace removes the character before it and leaves the cursor
    // on 70, 'x' fills the field to 72 again and 'y' is refused.
    script.keys({backspace, 'x', 'y', tab});
    EXPECT_EQ(edit(full), ScreenResult::stay);
    EXPECT_EQ(buffer.text(), std::string(70, 'a') + "x" + "a");

    buffer.load(std::string(80, 'q'));  // a longer value keeps its first 72
    EXPECT_EQ(buffer.length(), 72u);
    EXPECT_TRUE(buffer.full());
}

TEST_F(TextField, EndingKeysCallTheScreensActions) {
    struct Case {
        std::vector<int> keys;
        bool arrows;
        ScreenResult result;
        std::vector<std::string> taken;
    };
    // Esc cancels without calling an ending. With arrows off, Up and Down are ignored and editing
    // goes on until Esc.
    const Case cases[] = {
        {{esc}, false, ScreenResult::cancel, {}},
        {{tab}, false, ScreenResult::stay, {"next"}},
        {{SHIFT_TAB}, false, ScreenResult::ok, {"previous"}},
        {{UP, DOWN, esc}, false, ScreenResult::cancel, {}},
        {{UP}, true, ScreenResult::ok, {"previous"}},
        {{DOWN}, true, ScreenResult::stay, {"next"}},
    };
    for (const Case& c : cases) {
        endings.taken.clear();
        endings.arrows = c.arrows;
        for (const int code : c.keys) script.keys({code});
        EXPECT_EQ(edit("abc"), c.result);
        EXPECT_EQ(endings.taken, c.taken);
        EXPECT_TRUE(cursor_cells().empty());
    }
}

TEST_F(TextField, PressesOnTheFieldOrOnNothingAreConsumed) {
    // Left puts the cursor on cell 1. Neither of the first two presses moves it, so 'x' lands
    // there and gives "axbc".
    script.keys({LEFT});
    script.click(300, 405);  // on the field
    script.click(5, 200);    // on no item
    script.keys({'x'});
    script.click(100, 450);  // on item 1: ends editing
    script.keys({'y'});      // not read by the edit
    EXPECT_EQ(edit("abc"), ScreenResult::ended_by_press);
    EXPECT_EQ(buffer.text(), "axbc");
    EXPECT_EQ(endings.taken, std::vector<std::string>{"press 1"});
    cursor.hide();
    EXPECT_TRUE(cursor_cells().empty());
    EXPECT_EQ(script.read().buttons, 0);  // the release is left to the screen
    // The release stands before 'y' in the script, and a key is given only when it is the next
    // step, so the pointer has to be read first.
    EXPECT_EQ(screen::read_key(script), 'y');
}

TEST_F(TextField, FieldTextIsDrawnAtRestWithoutACursor) {
    bgi::settextstyle(bgi::SMALL_FONT, bgi::HORIZ_DIR, 1);
    bgi::setusercharsize(5, 3, 5, 3);
    // Measured before drawing, so a style left behind by the field's own font would show as a
    // different width.
    const int menu_width = bgi::textwidth("abc");
    buffer.load("abc\n");
    screen::draw_field_text(cursor, items[0], buffer);
    // The cells' own font leaves the menu's text style as it was.
    EXPECT_EQ(bgi::textheight("abc"), 15);
    EXPECT_EQ(bgi::textwidth("abc"), menu_width);
    EXPECT_TRUE(cursor_cells().empty());
    int grey = 0, white = 0;
    for (int y = 395; y <= 417; ++y)
        for (int x = 20; x <= 60; ++x) {
            grey += pixel(x, y) == bgi::LIGHTGRAY;
            white += pixel(x, y) == bgi::WHITE;
        }
    EXPECT_GT(grey, 0);
    EXPECT_EQ(white, 0);
}

}  // namespace
}  // namespace screen_test
