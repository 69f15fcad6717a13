// The main screen's loop with scripted keys and events, the hidden
// sequence, the credits screen's formulas, and the settings exchanged with
// the driver stand-in of a machine of the test's own.
#include "panel/main_screen.h"

#include <gtest/gtest.h>

#include <string>

#include "panel/control_panel.h"
#include "panel/credits_screen.h"
#include "panel/main_table.h"
#include "panel_rig.h"
#include "platform/machine/machine.h"
#include "platform/machine/resident_driver.h"
#include "tests/common/temp_dir.h"

namespace panel_test {
namespace {

using panel::MainResult;

// Input is queued in a script first and the screen loop is then run to its end, so each main
// screen test judges the loop by the result it returns and by what is left of the script. The
// device reader gives the same default reading at every call, which leaves the script as the only
// changing input. The hidden sequence and the credits formulas are checked as plain calls without
// a screen. The last test sends settings through the device calls and reads them back from the
// driver's own status.
class StillDevice final : public device::DeviceReader {
  public:
    device::DeviceReading read() override { return {}; }
};

class MainScreen : public PanelRig {
  protected:
    // Draws before entering the loop, as the loop's caller must have the screen up. All input has
    // to be queued beforehand, because this returns only when the loop ends.
    MainResult run() {
        panel::draw_main_screen(context, tables.main);
        return panel::run_main_screen(context, tables, settings, device);
    }
    // A point inside the item, for its hit test.
    static std::pair<std::int16_t, std::int16_t> inside_item(panel::MainItem item) {
        // The rectangle comes from the static table, not from the working copy in tables. The two
        // agree here because no test in this fixture runs the fit.
        const panel::PanelItem& r = panel::main_screen_data.items[panel::index_of(item)];
        return {static_cast<std::int16_t>(r.x1 + 4), static_cast<std::int16_t>(r.y1 + 4)};
    }
    void press_on(panel::MainItem item, std::uint16_t events = panel::mouse_event::left_pressed) {
        const auto [x, y] = inside_item(item);
        script.event(events, x, y, 1);
    }

    panel::PanelSettings settings;
    StillDevice device;
};

TEST_F(MainScreen, PressesActivateTheItemUnderTheCursorSquare) {
    struct Case {
        panel::MainItem item;
        MainResult result;
    } cases[] = {{panel::MainItem::ok, MainResult::ok},
                 {panel::MainItem::cancel, MainResult::cancel}};
    for (const Case& c : cases) {
        // Each pass calls run() again, and each entry drops one event, so every pass needs its own
        // event to spend.
        script.event(panel::mouse_event::moved, 1, 1);  // the first event after the screen is drawn
        script.event(panel::mouse_event::left_pressed, 600, 300, 1);  // on no item: nothing
        press_on(c.item);
        EXPECT_EQ(run(), c.result);
        EXPECT_FALSE(script.ran_out);
        EXPECT_TRUE(script.done());
    }
}

// Both presses aim at OK while the expected result is cancel, so a press that was not dropped
// would end the loop with the wrong result.
TEST_F(MainScreen, DropsTheFirstEventAndExtendedOnes) {
    press_on(panel::MainItem::ok);                                             // the first: dropped
    press_on(panel::MainItem::ok, 0x0100 | panel::mouse_event::left_pressed);  // extended: dropped
    // 27 is Esc, which leaves the main screen as Cancel does.
    script.keys({27});
    EXPECT_EQ(run(), MainResult::cancel);
    EXPECT_FALSE(script.ran_out);
}

TEST_F(MainScreen, TaskItemsComeBackToAFreshMainScreen) {
    // Tab is 9 and Enter 13. Focus starts on item 0, so two Tabs reach item 2.
    script.keys({9, 9, 13});  // Change Button Mapping
    script.keys({27});        // left at once
    // This runs between the queued inputs, once the mapping screen has been left. Focus must be
    // back on item 0 with no previous item, although item 2 was the one activated, and the ring
    // two pixels outside must have moved with it.
    script.then([&] {
        EXPECT_EQ(focus.screen, &tables.main.screen());
        EXPECT_EQ(focus.item, 0);
        EXPECT_EQ(focus.previous_item, -1);
        EXPECT_TRUE(outlined(tables.main.screen().items[0], bgi::WHITE, 2));
        EXPECT_TRUE(outlined(tables.main.screen().items[2], bgi::BLUE, 2));
    });
    // Entering the screen again drops the next event.
    press_on(panel::MainItem::ok);
    script.keys({32, 27});  // Space on the focused Calibrate and Test, left at once
    // Focus is on the first item again, so Shift+Tab wraps round to the last one.
    script.keys({15, 13});  // Shift+Tab to Cancel
    EXPECT_EQ(run(), MainResult::cancel);
    EXPECT_FALSE(script.ran_out);
}

TEST(HiddenSequence, ResetsOnAWrongLetterOnly) {
    struct Case {
        // A wrong lowercase letter resets the index and is not tried again as a first letter, so
        // the second q in q, q, o, r, v, u spoils the whole word. Tab, 0, 80 and a capital Q leave
        // the index alone. Completing the word returns it to 0, so it can be typed twice in a row.
        std::vector<int> codes;
        int completions;
        std::uint16_t index_after;
    } cases[] = {
        {{'q', 'o', 'r', 'v', 'u'}, 1, 0},
        {{'q', 'q', 'o', 'r', 'v', 'u'}, 0, 0},
        {{'q', 'o', 9, 0, 80, 'r'}, 0, 3},
        {{'q', 'o', 'r', 'v', 'Q'}, 0, 4},
        {{'q', 'o', 'x'}, 0, 0},
        {{'q', 'o', 'r', 'v', 'u', 'q', 'o', 'r', 'v', 'u'}, 2, 0},
    };
    for (const Case& c : cases) {
        panel::HiddenSequence sequence;
        int completions = 0;
        for (int code : c.codes) completions += sequence.typed(code);
        EXPECT_EQ(completions, c.completions) << c.codes.size();
        EXPECT_EQ(sequence.index(), c.index_after) << c.codes.size();
    }
}

TEST(CreditsScreen, CursorAndSizeFormulas) {
    struct Point {
        std::int16_t roll, pitch;
        // Positive roll moves the point left and negative pitch moves it up. The last row shows
        // that the result is not clamped to the 640 by 480 screen.
        int x, y;
    } points[] = {
        {0, 0, 319, 239},
        {6000, -6000, 0, 0},
        {-6000, 6000, 638, 478},
        {-32768, 32767, 2064, 1547},
    };
    for (const Point& p : points) {
        const panel::CreditsPoint at = panel::credits_cursor_point(p.roll, p.pitch);
        EXPECT_EQ(at.x, p.x) << p.roll;
        EXPECT_EQ(at.y, p.y) << p.pitch;
    }
    struct Size {
        std::int16_t z;
        // The pairs -4081 and -4080, and 4015 and 4016, sit on either side of a step. The 16-bit
        // extremes stay within sizes 0 to 4.
        int size;
    } sizes[] = {{-8192, 0}, {-4081, 0}, {-4080, 1}, {0, 2},     {4015, 2},
                 {4016, 3},  {8191, 4},  {32767, 4}, {-32768, 0}};
    for (const Size& s : sizes) EXPECT_EQ(panel::credits_line_size(s.z), s.size) << s.z;

    const panel::CreditsLines& lines = panel::credits_lines();
    EXPECT_STREQ(lines[0].text, "Software team :");
    // The loop indexes this array by line, so it needs a colour for every credits line.
    const int colours[] = {15, 2, 3, 4, 5, 6, 7};
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].colour, colours[i]);
        EXPECT_EQ(lines[i].size, 1);
        EXPECT_EQ(lines[i].x, i == 0 ? 20 : 80);
        EXPECT_EQ(lines[i].y, i == 0 ? 10 : 10 + 40 * static_cast<int>(i));
    }
}

TEST(DriverSettings, ReadWithTheHalvingRuleAndSentBack) {
    // The number counts how often the mask can be halved before it reaches 1: 8, 4, 2, 1 gives 3,
    // and 3 gives 1. Zero gives 0, and so does 0x8000, not 15.
    const std::pair<std::uint16_t, std::uint16_t> masks[] = {
        {1, 0}, {2, 1}, {4, 2}, {8, 3}, {0, 0}, {3, 1}, {0x10, 4}, {0x8000, 0}};
    for (const auto& [mask, number] : masks) EXPECT_EQ(panel::button_number_of_mask(mask), number);

    TempDir dir;
    ::setenv("VSDOS_MACHINE", (dir.path() / "machine").c_str(), 1);
    std::string error;
    platform::machine::Machine* m = platform::machine::Machine::open(error);
    ASSERT_NE(m, nullptr) << error;
    platform::mousedrv::load(*m, base::driver::code_striker);
    const std::uint16_t start_masks[4] = {8, 1, 4, 2};
    for (std::uint16_t i = 0; i < 4; ++i) device::set_button_bit(i, start_masks[i]);
    device::set_spinner_sensitivity(250);

    panel::PanelSettings settings = panel::read_driver_settings();
    // Masks 8, 1, 4, 2 read back as numbers 3, 0, 2, 1.
    EXPECT_EQ(settings.mapping, (panel::ButtonMapping{{3, 0, 2, 1}}));
    EXPECT_EQ(settings.start_mapping, settings.mapping);
    EXPECT_EQ(settings.sensitivity, 250);
    EXPECT_EQ(settings.start_sensitivity, 250);

    // What the task screens changed goes; the driver gets the start back.
    settings.mapping = panel::ButtonMapping{{0, 1, 2, 3}};
    settings.sensitivity = 40;
    // The driver is changed as well as the settings, so the checks below pass only if the start
    // values are really sent again.
    for (std::uint16_t i = 0; i < 4; ++i) device::set_button_bit(i, 1);
    device::set_spinner_sensitivity(40);
    panel::send_start_settings(settings);
    EXPECT_EQ(settings.mapping, (panel::ButtonMapping{{3, 0, 2, 1}}));
    EXPECT_EQ(settings.sensitivity, 250);
    // The status comes from the machine itself, which shows what the driver holds rather than what
    // settings claims.
    const platform::mousedrv::DriverStatus status = platform::mousedrv::status(*m);
    EXPECT_EQ(status.sensitivity, 250);
    for (std::uint16_t i = 0; i < 4; ++i) EXPECT_EQ(status.button_bits[i], start_masks[i]) << i;
    device::release_device();
}

}  // namespace
}  // namespace panel_test
