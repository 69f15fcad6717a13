/*
 * Drives a HatGrid on the DOOM screen, which assigns one weapon to each of four hat directions,
 * and checks both the settings it changes and the pixels it draws. The grid works on the fixture's
 * tables and settings, so a test sets the four hats through draw, sends focus changes, keys or
 * presses, then reads the settings and the picture. Columns and weapons are plain numbers from 0,
 * used alike as array indices and as offsets into the DOOM enums. Drawing comes first in each
 * test, since it also puts the selection back on North.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "menu/hat_grid.h"
#include "menu/menu_tables.h"
#include "platform/graphics/bgi.h"
#include "screen/draw.h"
#include "screen/graphics.h"
#include "screen/hit_test.h"
#include "tests/screen/toolkit_rig.h"

namespace {

using menu::DoomItem;
using menu::DoomLabel;
using menu::HatGrid;
namespace key = screen::key;

constexpr std::int16_t north = 0, east = 1, south = 2, west = 3;
// These numbers double as row indices from the top and as offsets from DoomLabel::fist, so their
// order has to match the rows on screen.
constexpr std::int16_t fist = 0, pistol = 1, shotgun = 2, chaingun = 3, rocket = 4, plasma = 5,
                       bfg = 6;

// The first pixel row of each weapon row and the grid's bottom, 190 + 180 * r / 7.
constexpr std::array<int, 8> row_tops = {190, 215, 241, 267, 292, 318, 344, 370};
// x1 and x2 of the four column items.
constexpr std::array<std::array<int, 2>, 4> columns = {
    {{220, 300}, {300, 390}, {390, 480}, {480, 570}}};

class Grid : public screen_test::Toolkit {
  protected:
    void SetUp() override {
        Toolkit::SetUp();
        const std::vector<std::pair<std::uint16_t, std::string>> english = {
            {1001, "%s Launch Configuration Menu"},
            {2001, "Type in an alternate shell/launcher program"},
            {2002, "Launch Game"},
            {2003, "OK"},
            {2004, "Cancel"},
            {2005, "Default"},
            {2006, "Forward"},
            {2007, "Forward + Button"},
            {2008, "Strafe"},
            {2009, "Strafe + Button"},
            {2010, "Hat Switch Assignments"},
            {2011, "North"},
            {2012, "East"},
            {2013, "South"},
            {2014, "West"},
            {2015, "Fist/Chainsaw"},
            {2016, "Pistol"},
            {2017, "Shotgun"},
            {2018, "Chaingun"},
            {2019, "Rocket Launcher"},
            {2020, "Plasma"},
            {2021, "BFG9000"},
            {2022, "Speed Settings"}};
        // The texts have to be in place before fit_layouts, which measures them to place the boxes
        // and labels.
        for (const auto& [message, text] : english) screen_test::texts()[message] = text;
        menu::fit_layouts(tables);
    }

    // The DOOM screen as its drawing leaves it: boxes and labels, then the grid.
    void draw(std::int16_t n, std::int16_t e, std::int16_t s, std::int16_t w) {
        // The grid takes the hats from settings when it draws, so they are stored first; it paints
        // over the boxes and labels, so draw_screen has to come before it.
        settings.hat_north = n;
        settings.hat_east = e;
        settings.hat_south = s;
        settings.hat_west = w;
        screen::draw_screen(context, tables.doom.screen());
        grid->draw();
    }

    // A press on the group, and the screen's refresh as the grid label gains
    // the focus.
    void enter_grid_mode() {
        grid->press_header();
        grid->on_focus_change(true);
    }

    // The column under a press at (x, y), as the screen's hit test finds it.
    int column_at(std::int16_t x, std::int16_t y) const {
        // The four column items follow one another in DoomItem, so the difference is 0 for North
        // up to 3 for West; a hit on another item falls outside that range.
        return screen::hit_test(tables.doom.screen(), x, y) -
               static_cast<int>(DoomItem::north_column);
    }

    std::array<std::int16_t, 4> hats() const {
        return {settings.hat_north, settings.hat_east, settings.hat_south, settings.hat_west};
    }

    // WHITE or LIGHTGRAY when every lit pixel of the label's text has that
    // colour, -1 when the text shows both or neither.
    int label_colour(DoomLabel index) {
        const screen::ScreenLabel& label = tables.doom.label(index);
        const char* text = screen::label_text(context, label);
        screen::use_text_style();
        const int width = bgi::textwidth(text), height = bgi::textheight(text);
        int white = 0, grey = 0;
        for (int y = label.y; y <= label.y + height; ++y)
            for (int x = label.x; x < label.x + width; ++x) {
                white += pixel(x, y) == bgi::WHITE;
                grey += pixel(x, y) == bgi::LIGHTGRAY;
            }
        // A text with no lit pixel in either colour fails both tests and gives -1 as well.
        if (white > 0 && grey == 0)
            return bgi::WHITE;
        if (grey > 0 && white == 0)
            return bgi::LIGHTGRAY;
        return -1;
    }
    int weapon_label_colour(std::int16_t weapon) {
        return label_colour(static_cast<DoomLabel>(static_cast<int>(DoomLabel::fist) + weapon));
    }

    // The marker cell of `column` on `weapon`'s row has `colour` throughout.
    bool cell_is(std::int16_t column, std::int16_t weapon, int colour) const {
        // The range stays one pixel inside the frame and the row lines, whose colour would spoil
        // the comparison: North on the Pistol row is x 221 to 299, y 216 to 240.
        return all_of(columns[column][0] + 1, row_tops[weapon] + 1, columns[column][1] - 1,
                      row_tops[weapon + 1] - 1, colour);
    }
    // The one marked row of `column`, -1 when none or more than one.
    int marked_row(std::int16_t column) const {
        int found = -1;
        for (std::int16_t w = 0; w < 7; ++w)
            if (cell_is(column, w, bgi::MAGENTA)) {
                if (found != -1)
                    return -1;
                found = w;
            }
        return found;
    }
    bool column_highlighted(std::int16_t column) const {
        return outlined(columns[column][0], 190, columns[column][1], 370, bgi::WHITE);
    }

    menu::MenuTables tables;
    menu::GameSettings settings = menu::default_game_settings[0];
    // Members are built in the order of declaration and make_hat_grid takes the two above, so grid
    // has to come last. It is made before SetUp fits the tables.
    std::unique_ptr<HatGrid> grid = menu::make_hat_grid(context, tables.doom, settings);
};

TEST_F(Grid, RowsFollowTheTruncatingArithmeticAndTheDrawingMarksEachColumn) {
    draw(rocket, plasma, bfg, shotgun);
    // Seven rows share 180 pixels with the fraction dropped: row 1 starts at 190 + 180 / 7 = 215
    // and row 4 at 190 + 720 / 7 = 292, where rounding would give 216 and 293. The pixel above
    // must differ, so a line that starts one pixel too high is caught.
    for (int i = 1; i <= 6; ++i) {
        EXPECT_TRUE(all_of(220, row_tops[i], 570, row_tops[i], bgi::LIGHTGRAY)) << i;
        EXPECT_EQ(pixel(230, row_tops[i] - 1) == bgi::LIGHTGRAY, false) << i;
    }
    EXPECT_EQ(marked_row(north), rocket);
    EXPECT_EQ(marked_row(east), plasma);
    EXPECT_EQ(marked_row(south), bfg);
    EXPECT_EQ(marked_row(west), shotgun);
    // The rest of a column stays background.
    EXPECT_TRUE(cell_is(north, fist, bgi::BLUE));
    for (std::int16_t w : {rocket, plasma, bfg, shotgun})
        EXPECT_EQ(weapon_label_colour(w), bgi::WHITE) << w;
    for (std::int16_t w : {fist, pistol, chaingun})
        EXPECT_EQ(weapon_label_colour(w), bgi::LIGHTGRAY) << w;
    // Drawing alone shows no highlight; it takes the focus or a press on a column.
    for (std::int16_t col = 0; col < 4; ++col) EXPECT_FALSE(column_highlighted(col)) << col;
}

struct KeyCase {
    const char* name;
    std::array<std::int16_t, 4> start;
    std::vector<screen::Key> keys;
    std::int16_t column;
    std::array<std::int16_t, 4> hats;
};

TEST_F(Grid, ArrowKeysInGridModeChangeTheWeaponAndTheColumnWithTheirWraps) {
    // Left and Right change no weapon, so those cases end with Up or Down, whose effect shows
    // which column was reached. From North, Left goes to column 3, and Down then turns West's
    // Shotgun (2) into Chaingun (3).
    const std::vector<KeyCase> cases = {
        {"Down on BFG9000 wraps to Fist/Chainsaw",
         {bfg, plasma, bfg, shotgun},
         {key::down},
         north,
         {fist, plasma, bfg, shotgun}},
        {"Up on Fist/Chainsaw wraps to BFG9000",
         {fist, plasma, bfg, shotgun},
         {key::up},
         north,
         {bfg, plasma, bfg, shotgun}},
        {"Left on North wraps to West",
         {rocket, plasma, bfg, shotgun},
         {key::left, key::down},
         west,
         {rocket, plasma, bfg, chaingun}},
        {"Right on West wraps to North",
         {rocket, plasma, bfg, shotgun},
         {key::left, key::right, key::up},
         north,
         {chaingun, plasma, bfg, shotgun}},
        {"Right twice reaches South",
         {rocket, plasma, bfg, shotgun},
         {key::right, key::right, key::down},
         south,
         {rocket, plasma, fist, shotgun}},
        {"other keys do nothing",
         {rocket, plasma, bfg, shotgun},
         {key::tab, key::shift_tab, key::enter, key::space, key::esc, 'x'},
         north,
         {rocket, plasma, bfg, shotgun}},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The same grid serves all cases; drawing it again restores the hats and the selection on
        // North, so that no case depends on the one before.
        draw(c.start[0], c.start[1], c.start[2], c.start[3]);
        enter_grid_mode();
        for (screen::Key k : c.keys) grid->key(k);
        EXPECT_EQ(hats(), c.hats);
        for (std::int16_t col = 0; col < 4; ++col) {
            EXPECT_EQ(marked_row(col), c.hats[col]) << col;
            EXPECT_EQ(column_highlighted(col), col == c.column) << col;
        }
    }
}

TEST_F(Grid, ErasingAMarkerLeavesTheNameWhiteWhileAnotherColumnHoldsTheWeapon) {
    // Shotgun starts with two holders, North and East, so that taking it from one and then the
    // other shows both outcomes.
    draw(shotgun, shotgun, bfg, plasma);
    enter_grid_mode();
    grid->key(key::down);  // North: Shotgun -> Chaingun
    EXPECT_TRUE(cell_is(north, shotgun, bgi::BLUE));
    EXPECT_TRUE(cell_is(north, chaingun, bgi::MAGENTA));
    EXPECT_TRUE(cell_is(east, shotgun, bgi::MAGENTA));
    EXPECT_EQ(weapon_label_colour(shotgun), bgi::WHITE);  // East still holds it
    EXPECT_EQ(weapon_label_colour(chaingun), bgi::WHITE);

    grid->key(key::right);
    grid->key(key::up);  // East: Shotgun -> Pistol; nobody holds Shotgun now
    EXPECT_TRUE(cell_is(east, shotgun, bgi::BLUE));
    EXPECT_EQ(weapon_label_colour(shotgun), bgi::LIGHTGRAY);
    EXPECT_EQ(weapon_label_colour(pistol), bgi::WHITE);
}

TEST_F(Grid, APressOnAColumnSetsTheWeaponOfTheRowUnderTheMouse) {
    struct Press {
        const char* name;
        std::int16_t x, y;
        std::int16_t column, weapon;
    };
    // The last row ends at 369, so y 370 lies on the grid's bottom edge and still counts as
    // BFG9000; y 183 lies above the first row and is taken as Fist/Chainsaw. y 280 falls between
    // 267 and 292, which is row 3.
    const std::vector<Press> presses = {
        {"lowest pixel row", 250, 370, north, bfg},
        {"just above the top, the cursor square still on the column", 320, 183, east, fist},
        {"first pixel row", 400, 190, south, fist},
        {"inside the Chaingun row", 500, 280, west, chaingun},
    };
    for (const Press& p : presses) {
        SCOPED_TRACE(p.name);
        draw(rocket, plasma, bfg, shotgun);
        // Confirms that the hit test finds this column at the point, since press_column is called
        // directly and takes the column as given.
        ASSERT_EQ(column_at(p.x, p.y), p.column);
        grid->press_column(p.column, p.y);
        EXPECT_EQ(hats()[p.column], p.weapon);
        EXPECT_EQ(marked_row(p.column), p.weapon);
        for (std::int16_t col = 0; col < 4; ++col)
            EXPECT_EQ(column_highlighted(col), col == p.column) << col;
        // The keys now work on the pressed column.
        grid->key(key::down);
        // Modulo 7 covers the wrap: BFG9000 is 6, so Down leads to 0, Fist/Chainsaw.
        EXPECT_EQ(hats()[p.column], (p.weapon + 1) % 7);
    }
    // The mouse row is kept inside the grid however far off it lies.
    grid->press_column(north, 100);
    EXPECT_EQ(settings.hat_north, fist);
    grid->press_column(north, 472);
    EXPECT_EQ(settings.hat_north, bfg);
}

TEST_F(Grid, APressOnAHeaderChangesNeitherTheColumnNorAnyAssignment) {
    draw(rocket, plasma, bfg, shotgun);
    enter_grid_mode();
    grid->key(key::right);
    grid->key(key::right);  // South selected
    // Above y 190 the cursor square misses the columns: the group is hit.
    EXPECT_EQ(screen::hit_test(tables.doom.screen(), 250, 182),
              static_cast<std::int16_t>(DoomItem::hat_group));
    // The press comes between losing and regaining the focus, and x 250 lies over North; the
    // selection has to survive both and stay on South.
    grid->on_focus_change(false);
    grid->press_header();
    grid->on_focus_change(true);
    EXPECT_TRUE(column_highlighted(south));
    EXPECT_EQ(hats(), (std::array<std::int16_t, 4>{rocket, plasma, bfg, shotgun}));
    for (std::int16_t col = 0; col < 4; ++col) EXPECT_EQ(marked_row(col), hats()[col]) << col;
}

TEST_F(Grid, TheColumnHighlightFollowsTheGridLabelsFocus) {
    draw(rocket, plasma, bfg, shotgun);
    enter_grid_mode();
    // West differs from the North selected by drawing, so a selection lost along with the focus
    // would show below.
    grid->key(key::left);  // West
    grid->on_focus_change(false);
    for (std::int16_t col = 0; col < 4; ++col) EXPECT_FALSE(column_highlighted(col)) << col;
    EXPECT_EQ(label_colour(DoomLabel::west), bgi::LIGHTGRAY);
    grid->on_focus_change(true);
    EXPECT_TRUE(column_highlighted(west));
    EXPECT_EQ(label_colour(DoomLabel::west), bgi::WHITE);
    EXPECT_EQ(label_colour(DoomLabel::north), bgi::LIGHTGRAY);
    // Drawing the screen again selects North.
    draw(rocket, plasma, bfg, shotgun);
    grid->on_focus_change(true);
    EXPECT_TRUE(column_highlighted(north));
    EXPECT_FALSE(column_highlighted(west));
}

}  // namespace
