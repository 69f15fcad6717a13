// padcp in German: the start-up fit over the German captions, and every
// screen of the real program drawn with them, none of them stopped by a
// layout report.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <vector>

#include "catalogue/catalogue.h"
#include "panel/calibrate_table.h"
#include "panel/fit_items.h"
#include "panel/main_table.h"
#include "panel/mapping_table.h"
#include "panel/panel_text.h"
#include "panel/sensitivity_table.h"
#include "platform/dos/dos_files.h"
#include "platform/graphics/bgi.h"
#include "tests/common/driver_commands.h"
#include "tests/common/test_machine.h"
#include "tests/graphics/png_read.h"

namespace {

namespace fs = std::filesystem;
using namespace panel;

// What the program prints when it ends normally, in code page 850. A layout
// report ends the program with status 0 too, but prints instead of this.
const std::string german_closing_lines =
    "Vorlan Striker Steuerpult, Version 1.0.\n"
    "Freie Software des Projekts vsuite; keinerlei Gew\x84hrleistung.\n";

// This test's own file carries the German block. Each test fits working
// copies of its own; saved_ keeps their items as the static tables give them.
class GermanFit : public ::testing::Test {
  protected:
    std::vector<PanelScreen*> all_screens() {
        return {&tables.main.screen(), &tables.sensitivity.screen(), &tables.calibrate.screen(),
                &tables.mapping.screen()};
    }
    void SetUp() override {
        for (PanelScreen* screen : all_screens())
            saved_.emplace_back(screen->items, screen->items + screen->item_count);
        ASSERT_TRUE(catalogue::load_catalogue(platform::dos::running_program_path(), "DEU"));
        ASSERT_STREQ(catalogue::message_text(1004), "Abbruch");
    }
    void TearDown() override { catalogue::free_catalogue(); }
    PanelTables tables;
    std::vector<std::vector<PanelItem>> saved_;
};

TEST_F(GermanFit, ItemsGrowAroundTheirCentresAndStayOnScreen) {
    fit_items(tables);
    set_normal_text_size();
    int widened = 0;
    const auto screens = all_screens();
    for (std::size_t s = 0; s < screens.size(); ++s) {
        for (std::uint16_t i = 0; i < screens[s]->item_count; ++i) {
            const PanelItem& item = screens[s]->items[i];
            const PanelItem& old = saved_[s][i];
            const char* caption = catalogue::message_text(item.caption);
            SCOPED_TRACE("screen " + std::to_string(s) + " item " + std::to_string(i) + ": " +
                         caption);
            EXPECT_EQ(item.x1 + item.x2, old.x1 + old.x2);
            EXPECT_EQ(item.y1, old.y1);
            EXPECT_EQ(item.y2, old.y2);
            EXPECT_GE(item.x2 - item.x1, bgi::textwidth(caption) + 2 * caption_margin - 1);
            // Room for the focus ring, two pixels outside.
            EXPECT_GE(item.x1, 2);
            EXPECT_LE(item.x2, 637);
            widened += item.x2 - item.x1 > old.x2 - old.x1;
        }
    }
    EXPECT_GT(widened, 0);  // German exercises the fit at all

    const PanelItem& calibrate = tables.main.screen().items[index_of(MainItem::calibrate)];
    EXPECT_EQ(calibrate.x1, 209);
    EXPECT_EQ(calibrate.x2, 420);
    const PanelItem& cancel = tables.main.screen().items[index_of(MainItem::cancel)];
    EXPECT_EQ(cancel.x1, 400);
    EXPECT_EQ(cancel.x2, 492);
}

// The mapping screen's notice draws its lines at fixed places, not fitted:
// each must end inside the notice's inner frame, 7 pixels in.
TEST_F(GermanFit, DuplicateNoticeLinesStayInsideTheirBox) {
    const PanelItem& box = duplicate_notice_box;
    set_normal_text_size();
    for (std::uint16_t message : {5001, 5002, 5003}) {
        SCOPED_TRACE(message);
        EXPECT_LT(box.x1 + 20 + bgi::textwidth(catalogue::message_text(message)), box.x2 - 7);
    }
    set_paragraph_text_size();
    EXPECT_GT(box.x2 - 20 - bgi::textwidth(catalogue::message_text(5004)), box.x1 + 7);
    set_normal_text_size();
}

struct Box {
    int x1, y1, x2, y2;
    Box grown(int by) const { return {x1 - by, y1 - by, x2 + by, y2 + by}; }
};

class Shot {
  public:
    explicit Shot(const fs::path& path) : pixels_(read_png(path.string())) {}
    bool loaded() const { return pixels_.size() == 640u * 480u; }
    std::uint32_t at(int x, int y) const {
        return loaded() ? pixels_[static_cast<std::size_t>(y) * 640 + x] : 0xFFFFFFFFu;
    }
    bool line(int x1, int y1, int x2, int y2, std::uint32_t colour) const {
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x)
                if (at(x, y) != colour)
                    return false;
        return true;
    }
    bool outlined(const Box& b, std::uint32_t colour) const {
        return line(b.x1, b.y1, b.x2, b.y1, colour) && line(b.x1, b.y2, b.x2, b.y2, colour) &&
               line(b.x1, b.y1, b.x1, b.y2, colour) && line(b.x2, b.y1, b.x2, b.y2, colour);
    }

  private:
    std::vector<std::uint32_t> pixels_;
};

class GermanPadcp : public ::testing::Test {
  protected:
    void SetUp() override {
        ::setenv("VSDOS_DRIVE_Z", "/", 1);  // where the programs find themselves
        ::setenv("VSDOS_VIDEO", "headless", 1);
        for (const char* name : {"VSDOS_INPUT", "VSDOS_SCREENSHOT", "VSDOS_BGI_FAIL"})
            ::unsetenv(name);
        std::ofstream(machine_.cmouse_dir() / "mousedrv.ini") << "LanguageID=DEU\r\n";
        ASSERT_NO_FATAL_FAILURE(vstest::load_driver(machine_, MOUSEDRV_PATH));
    }
    void TearDown() override { machine_.run({MOUSEDRV_PATH, "unload"}); }

    vstest::RunResult padcp(const std::string& steps) {
        const fs::path script = machine_.root() / "steps.txt";
        std::ofstream(script) << steps;
        ::setenv("VSDOS_INPUT", script.c_str(), 1);
        return machine_.run({PADCP_PATH}, machine_.root());
    }
    std::string shot_step(const std::string& name) const {
        return "shot " + (machine_.root() / (name + ".png")).string() + "\n";
    }
    Shot shot(const std::string& name) const { return Shot(machine_.root() / (name + ".png")); }

    vstest::TestMachine machine_;
};

// "Kalibrieren und Testen" fitted from (215..414) to (209..420), "Abbruch"
// from (403..489) to (400..492).
constexpr Box calibrate_item = {209, 63, 420, 91};
constexpr Box cancel_item = {400, 362, 492, 392};

TEST_F(GermanPadcp, MainScreenShowsTheWidenedItemsAtRestAndFocused) {
    // Focus starts on Calibrate and Test; Shift+Tab wraps back to Cancel.
    const vstest::RunResult r =
        padcp(shot_step("start") + "key ShiftTab\n" + shot_step("cancel") + "key Esc\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, german_closing_lines);
    const struct {
        const char* shot;
        Box focused, at_rest;
    } cases[] = {{"start", calibrate_item, cancel_item}, {"cancel", cancel_item, calibrate_item}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shot);
        const Shot s = shot(c.shot);
        ASSERT_TRUE(s.loaded());
        EXPECT_TRUE(s.outlined(c.focused, rgb::white));
        EXPECT_TRUE(s.outlined(c.focused.grown(2), rgb::white));
        EXPECT_TRUE(s.outlined(c.focused.grown(1), rgb::blue));
        EXPECT_TRUE(s.outlined(c.at_rest, rgb::lightgray));
        EXPECT_TRUE(s.outlined(c.at_rest.grown(2), rgb::blue));
        EXPECT_TRUE(s.outlined(c.at_rest.grown(3), rgb::blue));
    }
}

// Calibrate and Test widens none of its items in German: its OK, focused.
TEST_F(GermanPadcp, CalibrateScreenShowsItsFocusedOk) {
    const vstest::RunResult r =
        padcp("key Enter\n" + shot_step("calibrate") + "key Esc\nkey Esc\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, german_closing_lines);
    const Shot s = shot("calibrate");
    ASSERT_TRUE(s.loaded());
    constexpr Box ok = {280, 423, 358, 458};
    EXPECT_TRUE(s.outlined(ok, rgb::white));
    EXPECT_TRUE(s.outlined(ok.grown(2), rgb::white));
    EXPECT_TRUE(s.outlined(ok.grown(3), rgb::blue));
    constexpr Box button_one = {363, 362, 410, 406};  // an indicator, at rest
    EXPECT_TRUE(s.outlined(button_one, rgb::lightgray));
}

// Each screen reached from the main screen, drawn, and left; the program then
// ends with its closing lines, not with a layout report.
TEST_F(GermanPadcp, EveryScreenIsDrawnWithoutALayoutReport) {
    const struct {
        const char* name;
        const char* steps;  // from the main screen's first item
        const char* leave;
        bool framed;  // the panel's screens have the double frame, credits none
        bool main;    // the main screen's first item, ringed
    } cases[] = {
        {"main", "", "key Esc\n", true, true},
        {"credits", "type qorvu\n", "key x\nkey Esc\n", false, false},
        {"calibrate", "key Enter\n", "key Esc\nkey Esc\n", true, false},
        {"sensitivity", "key Tab Enter\n", "key Esc\nkey Esc\n", true, false},
        {"mapping", "key Tab Tab Enter\n", "key Esc\nkey Esc\n", true, false},
        // Trigger moved onto Thumb's number, then OK: the notice.
        {"duplicate_notice", "key Tab Tab Enter Right Right Enter\n", "key x\nkey Esc\nkey Esc\n",
         true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const vstest::RunResult r = padcp(c.steps + shot_step(c.name) + c.leave);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, german_closing_lines);
        const Shot s = shot(c.name);
        ASSERT_TRUE(s.loaded());
        EXPECT_EQ(s.line(0, 100, 0, 479, rgb::lightgray) && s.line(2, 100, 2, 477, rgb::lightgray),
                  c.framed);
        EXPECT_EQ(s.outlined(calibrate_item.grown(2), rgb::white), c.main);
    }
    const PanelItem& n = duplicate_notice_box;
    EXPECT_TRUE(shot("duplicate_notice").outlined({n.x1, n.y1, n.x2, n.y2}, rgb::red));
}

}  // namespace
