// vsmenu in German: the start-up fit over the German texts, and every screen
// of the real program drawn with them, none of them stopped by a layout
// report.
#include <vector>

#include "catalogue/catalogue.h"
#include "menu/menu_tables.h"
#include "platform/dos/dos_files.h"
#include "platform/graphics/bgi.h"
#include "tests/menu/menu_rig.h"

namespace menu_test {
namespace {

// What the program prints when it ends normally, in code page 850. A layout
// report ends the program with status 0 too, but prints instead of this.
const std::string german_closing_lines =
    "Vorlan Striker Men\x81programm, Version 1.0.\n"
    "Freie Software des Projekts vsuite, ohne jede Gew\x84hrleistung.\n";

struct Box {
    int x1, y1, x2, y2;
};

// This test's own file carries the German block.
class GermanFit : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(catalogue::load_catalogue(platform::dos::running_program_path(), "DEU"));
        ASSERT_STREQ(catalogue::message_text(1007), "Beenden");
    }
    void TearDown() override { catalogue::free_catalogue(); }
};

TEST_F(GermanFit, BoxesGrowAroundTheirCentresOrFromTheirFixedEdgeAndStayOnScreen) {
    menu::MenuTables tables;
    std::vector<Box> before;
    for (const catalogue::FitEntry& e : tables.fits)
        before.push_back({*e.left, *e.top, *e.right, *e.bottom});
    menu::fit_layouts(tables);

    int widened = 0;
    for (std::size_t i = 0; i < tables.fits.size(); ++i) {
        const catalogue::FitEntry& e = tables.fits[i];
        const Box& old = before[i];
        SCOPED_TRACE("fit row " + std::to_string(i) + ": " + catalogue::message_text(*e.message));
        const int text_width = bgi::textwidth(catalogue::message_text(*e.message));
        // The text ends inside its box; a label grown to the left may start
        // left of its own box, at the common edge of its column. A centred
        // button keeps its margins (an odd shortfall is made up one pixel short).
        EXPECT_LE(*e.label_x + text_width, *e.right);
        EXPECT_GE(*e.label_x, e.growth == catalogue::Growth::leftward ? 0 : *e.left);
        if (e.growth == catalogue::Growth::both_ways) {
            EXPECT_GE(*e.right - *e.left, text_width + 2 * e.margin - 1);
        }
        EXPECT_GE(*e.left, 0);
        EXPECT_LE(*e.right, 639);
        EXPECT_EQ(*e.top, old.y1);
        EXPECT_EQ(*e.bottom, old.y2);
        if (e.growth == catalogue::Growth::both_ways) {
            EXPECT_EQ(*e.left + *e.right, old.x1 + old.x2);
        } else if (e.growth == catalogue::Growth::rightward) {
            EXPECT_EQ(*e.left, old.x1);
        } else {
            EXPECT_EQ(*e.right, old.x2);
        }
        widened += *e.right - *e.left > old.x2 - old.x1;
    }
    EXPECT_GT(widened, 0);  // German exercises the fit at all

    const screen::ScreenItem& exit = tables.main_menu.item(menu::MainMenuItem::exit);
    EXPECT_EQ(exit.x1, 268);
    EXPECT_EQ(exit.x2, 348);
}

class GermanMenu : public MenuRig {
  protected:
    void SetUp() override {
        MenuRig::SetUp();
        write_file(root() / "MOUSE" / "mousedrv.ini", "LanguageID=DEU\n");
    }
};

// The main menu's Exit, "Beenden", fitted from (282..334) to (268..348).
constexpr Box exit_button = {268, 361, 348, 391};

TEST_F(GermanMenu, MainMenuShowsTheWidenedExitAtRestAndFocused) {
    const RunResult r = menu(shot("rest") + "key Up\n" + shot("focused") + "key Esc\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, german_closing_lines);
    const Box& b = exit_button;
    for (const auto& [name, colour] :
         {std::pair{"rest", rgb::lightgray}, std::pair{"focused", rgb::white}}) {
        SCOPED_TRACE(name);
        const Picture p = picture(name);
        ASSERT_TRUE(p.loaded());
        EXPECT_TRUE(p.outlined(b.x1, b.y1, b.x2, b.y2, colour));
        // Nothing of the outline just outside the new edges.
        EXPECT_TRUE(p.all_of(b.x1 - 3, b.y1 - 3, b.x1 - 1, b.y2 + 3, rgb::blue));
        EXPECT_TRUE(p.all_of(b.x2 + 1, b.y1 - 3, b.x2 + 3, b.y2 + 3, rgb::blue));
    }
}

// Each screen reached from the main menu, drawn, and left with Esc; the
// program then ends with its closing lines, not with a layout report.
TEST_F(GermanMenu, EveryScreenIsDrawnWithoutALayoutReport) {
    load_driver("striker");
    constexpr Box setup_field = {19, 399, 610, 417};
    constexpr Box doom_directory_field = {20, 100, 610, 118};
    const struct {
        const char* name;
        std::string steps;  // from the main menu's DOOM item
        Box field;          // a box only that screen draws
        const char* leave;
    } cases[] = {
        {"main", "", exit_button, "key Esc\n"},
        {"doom", "key Enter\n", setup_field, "key Esc Esc\n"},
        {"doom_grid", "key Enter\n" + click(250, 200), setup_field, "key Esc Esc Esc\n"},
        {"doom2", "key Down Enter\n", setup_field, "key Esc Esc\n"},
        {"heretic", "key Down Down Enter\n", setup_field, "key Esc Esc\n"},
        {"hexen", "key Down Down Down Enter\n", setup_field, "key Esc Esc\n"},
        {"dark", "key Down Down Down Down Enter\n", setup_field, "key Esc Esc\n"},
        {"duke3d", "key Down Down Down Down Down Enter\n", setup_field, "key Esc Esc\n"},
        {"directories", "key Up Up Enter\n", doom_directory_field, "key Esc Esc\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const RunResult r = menu(c.steps + shot(c.name) + c.leave);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, german_closing_lines);
        const Picture p = picture(c.name);
        ASSERT_TRUE(p.loaded());
        const Box& f = c.field;
        EXPECT_TRUE(p.outlined(f.x1, f.y1, f.x2, f.y2, rgb::lightgray) ||
                    p.outlined(f.x1, f.y1, f.x2, f.y2, rgb::white));
    }
}

}  // namespace
}  // namespace menu_test
