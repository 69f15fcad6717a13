// The spinner sensitivity screen: steps, settings, clicks on the bar and the
// arrows, and what reaches the driver.
#include <gtest/gtest.h>

#include "panel/sensitivity_table.h"
#include "panel/task_drawing.h"
#include "panel/task_screens.h"
#include "task_rig.h"

namespace panel_test {
namespace {

using namespace panel;

const PanelItem& item(SensitivityItem which) {
    return sensitivity_screen_data.items[index_of(which)];
}

class SensitivityScreen : public TaskRig {
  protected:
    void run(std::int16_t start) {
        settings.sensitivity = start;
        run_sensitivity_screen(context, tables.sensitivity, settings);
        expect_left_by_script();
    }
    void expect_driver(int value, int calls) {
        script.then([value, calls] {
            EXPECT_EQ(status("sensitivity:"), "sensitivity: " + std::to_string(value));
            EXPECT_EQ(sent(),
                      "settings sent: sensitivity " + std::to_string(calls) + ", buttons 0");
        });
    }
    // The bar's red part ends at x1 + n.
    static bool bar_red_to(int n) {
        const PanelItem& bar = item(SensitivityItem::bar);
        const int y = (bar.y1 + bar.y2) / 2;
        return (n == 0 || pixel(bar.x1 + n, y) == bgi::RED) &&
               (bar.x1 + n + 1 >= bar.x2 || pixel(bar.x1 + n + 1, y) == bgi::BLACK);
    }
    void click(SensitivityItem which, int dx = 5) {
        script.click(static_cast<std::int16_t>(item(which).x1 + dx),
                     static_cast<std::int16_t>(item(which).y1 + 5));
    }
};

// Entry sends the value whatever it is; a step sends only a change.
TEST_F(SensitivityScreen, StepsAreHeldToTheRangeAndSentOnlyWhenTheyChange) {
    expect_driver(395, 1);
    script.keys({0, 77});
    expect_driver(400, 2);
    script.then([] { EXPECT_TRUE(bar_red_to(399)); });
    script.keys({'M'});  // the letter acts as Right
    expect_driver(400, 2);
    script.keys({13});  // OK
    run(395);
    EXPECT_EQ(settings.sensitivity, 400);
}

TEST_F(SensitivityScreen, LeftFromFiveGivesZero) {
    script.keys({0, 75});
    expect_driver(0, 2);
    script.then([] { EXPECT_TRUE(bar_red_to(0)); });
    script.keys({0, 75});
    expect_driver(0, 2);
    script.keys({13});
    run(5);
    EXPECT_EQ(settings.sensitivity, 0);
}

// Default sends 100 even when it is already 100, and the screen stays with
// the focus on Default.
TEST_F(SensitivityScreen, DefaultStaysWithTheFocusOnDefault) {
    script.keys({9, 9, 13});
    expect_driver(100, 2);
    script.then([] {
        EXPECT_TRUE(outlined(item(SensitivityItem::defaults), bgi::WHITE, 2));
        EXPECT_TRUE(outlined(item(SensitivityItem::ok), bgi::BLUE, 2));
        EXPECT_TRUE(bar_red_to(99));
    });
    script.keys({13});
    expect_driver(100, 3);
    script.keys({0, 72, 0, 72, 13});  // Up twice: OK
    run(100);
}

TEST_F(SensitivityScreen, ClicksOnTheBar) {
    first_event();
    click(SensitivityItem::bar, -7);  // the cursor square still touches the bar
    expect_driver(0, 2);
    click(SensitivityItem::bar, 400);  // its right edge: 401 held to 400
    expect_driver(400, 3);
    script.then([] { EXPECT_TRUE(bar_red_to(399)); });
    click(SensitivityItem::bar, 100);
    expect_driver(100, 4);
    script.keys({13});
    run(250);
}

TEST_F(SensitivityScreen, CancelSendsTheEntryValueBack) {
    script.keys({0, 77, 0, 77, 0, 77, 0, 77, 0, 77});
    expect_driver(50, 6);
    script.keys({9, 13});
    run(0);
    EXPECT_EQ(settings.sensitivity, 0);
    EXPECT_EQ(status("sensitivity:"), "sensitivity: 0");
    EXPECT_EQ(sent(), "settings sent: sensitivity 7, buttons 0");
    EXPECT_TRUE(bar_red_to(0));
}

TEST_F(SensitivityScreen, EscSendsTheEntryValueBack) {
    script.keys({0, 75});
    script.keys({27});
    run(200);
    EXPECT_EQ(settings.sensitivity, 200);
    EXPECT_EQ(sent(), "settings sent: sensitivity 3, buttons 0");
}

// A held button steps once; the arrow shows pressed until the release.
TEST_F(SensitivityScreen, ArrowHeldStepsOnce) {
    const PanelItem& arrow = item(SensitivityItem::right_arrow);
    const auto x = static_cast<std::int16_t>(arrow.x1 + 3);
    const auto y = static_cast<std::int16_t>(arrow.y1 + 3);
    first_event();
    script.event(mouse_event::left_pressed, x, y, 1);
    script.event(mouse_event::moved, x, static_cast<std::int16_t>(y + 1), 1);
    script.event(mouse_event::moved, x, static_cast<std::int16_t>(y + 2), 1);
    expect_driver(110, 2);
    script.then([&] {
        EXPECT_EQ(pixel(arrow.x2 - 1, arrow.y2 - 1), bgi::RED);
        EXPECT_TRUE(outlined(arrow, bgi::LIGHTGRAY));
    });
    script.event(mouse_event::left_released, x, y);
    script.then([&] { EXPECT_EQ(pixel(arrow.x2 - 1, arrow.y2 - 1), bgi::BLUE); });
    script.keys({13});
    run(100);
}

// The Spinner Test gauge follows the spinner: yaw 0 at pos 228.
TEST_F(SensitivityScreen, SpinnerTestGauge) {
    const PanelItem& gauge = item(SensitivityItem::test_gauge);
    const int y = (gauge.y1 + gauge.y2) / 2;
    script.then([&] { EXPECT_EQ(pixel(gauge.x1 + 1 + 228, y), bgi::RED); });
    // At the end the gauge keeps its marker and its outline on this screen.
    after_reading("yaw=128", [&] {
        EXPECT_EQ(pixel(gauge.x1 + 1, y), bgi::RED);
        EXPECT_EQ(pixel(gauge.x1 + 1 + 228, y), bgi::BLACK);
        EXPECT_TRUE(outlined(gauge, bgi::LIGHTGRAY));
    });
    script.keys({13});
    run(100);
}

}  // namespace
}  // namespace panel_test
