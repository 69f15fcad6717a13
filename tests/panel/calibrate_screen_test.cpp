// The calibrate and test screen, live: the stick, throttle, spinner, hat and
// buttons as the simulated device reports them, and the ways out.
#include <gtest/gtest.h>

#include "panel/calibrate_table.h"
#include "panel/task_drawing.h"
#include "panel/task_screens.h"
#include "task_rig.h"

namespace panel_test {
namespace {

using namespace panel;

const PanelItem& item(CalibrateItem which) {
    return calibrate_screen_data.items[index_of(which)];
}
const catalogue::TextBox& box(CalibrateBox which) {
    return calibrate_screen_data.text_boxes[index_of(which)];
}

class CalibrateScreen : public TaskRig {
  protected:
    void run() {
        run_calibrate_screen(context, tables.calibrate, settings);
        expect_left_by_script();
    }
    static bool block_outlined(int colour) { return outlined(270, 209, 290, 229, colour); }
    static bool ok_ring(int colour) { return outlined(item(CalibrateItem::ok), colour, 2); }
};

TEST_F(CalibrateScreen, StickAtRestAndPinnedAtTheEdges) {
    script.then([] {
        EXPECT_EQ(pixel(280, 219), bgi::RED);  // the cross hair on the centre point
        EXPECT_EQ(pixel(281, 219), bgi::GREEN);
        EXPECT_EQ(pixel(280, 212), bgi::GREEN);
        EXPECT_TRUE(block_outlined(bgi::WHITE));
        EXPECT_TRUE(ok_ring(bgi::WHITE));
    });
    // A positive roll goes left, held at one pixel inside the field.
    after_reading("roll=9000", [] {
        EXPECT_EQ(pixel(136, 219), bgi::BLACK);  // its centre pixel
        EXPECT_EQ(pixel(137, 219), bgi::GREEN);
        EXPECT_EQ(pixel(136, 212), bgi::GREEN);
        EXPECT_EQ(pixel(135, 219), bgi::LIGHTGRAY);  // the field's outline kept
        EXPECT_TRUE(block_outlined(bgi::LIGHTGRAY));
        EXPECT_EQ(pixel(280, 219), bgi::RED);    // the centre point set again
        EXPECT_EQ(pixel(281, 219), bgi::BLACK);  // the old cross hair erased
    });
    after_reading("roll=-32768", [] {
        EXPECT_EQ(pixel(425, 219), bgi::BLACK);
        EXPECT_EQ(pixel(424, 219), bgi::GREEN);
        EXPECT_EQ(pixel(426, 219), bgi::LIGHTGRAY);
        EXPECT_EQ(pixel(137, 219), bgi::BLACK);
    });
    // A positive pitch goes down; the stroke is cut above the outline.
    after_reading("roll=0 pitch=6000", [] {
        EXPECT_EQ(pixel(280, 332), bgi::BLACK);
        EXPECT_EQ(pixel(280, 331), bgi::GREEN);
        EXPECT_EQ(pixel(280, 325), bgi::GREEN);
        EXPECT_EQ(pixel(280, 324), bgi::BLACK);
        EXPECT_EQ(pixel(280, 333), bgi::LIGHTGRAY);
        EXPECT_EQ(pixel(273, 332), bgi::GREEN);
    });
    after_reading("pitch=0", [] {
        EXPECT_EQ(pixel(280, 219), bgi::RED);
        EXPECT_TRUE(block_outlined(bgi::WHITE));
    });
    script.keys({13});  // OK has the focus
    run();
}

TEST_F(CalibrateScreen, ThrottleEmptyAndFull) {
    const PanelItem& gauge = item(CalibrateItem::throttle_gauge);
    after_reading("z=-8192", [&] {
        EXPECT_TRUE(all_of(gauge.x1 + 1, gauge.y1 + 1, gauge.x2 - 1, gauge.y2 - 1, bgi::BLACK));
        EXPECT_TRUE(outlined(gauge, bgi::LIGHTGRAY));
        EXPECT_EQ(count_in(box(CalibrateBox::throttle_label), bgi::WHITE), 0);
    });
    after_reading("z=8191", [&] {
        EXPECT_TRUE(all_of(gauge.x1 + 5, gauge.y1 + 1, gauge.x2 - 5, gauge.y2 - 1, bgi::RED));
        EXPECT_TRUE(outlined(gauge, bgi::WHITE));
        EXPECT_GT(count_in(box(CalibrateBox::throttle_label), bgi::WHITE), 0);
    });
    after_reading("z=0", [&] {
        EXPECT_TRUE(all_of(gauge.x1 + 5, gauge.y2 - 58, gauge.x2 - 5, gauge.y2 - 1, bgi::RED));
        EXPECT_TRUE(all_of(gauge.x1 + 5, gauge.y1 + 1, gauge.x2 - 5, gauge.y2 - 59, bgi::BLACK));
        EXPECT_TRUE(outlined(gauge, bgi::LIGHTGRAY));
        EXPECT_EQ(count_in(box(CalibrateBox::throttle_label), bgi::WHITE), 0);
    });
    script.keys({27});
    run();
}

TEST_F(CalibrateScreen, SpinnerMarkerAndItsEnds) {
    const PanelItem& gauge = item(CalibrateItem::spinner_gauge);
    const int middle = (gauge.y1 + gauge.y2) / 2;
    const auto marker_at = [&](int x) {
        EXPECT_EQ(pixel(x, gauge.y1 + 3), bgi::RED);
        EXPECT_EQ(pixel(x, gauge.y2 - 3), bgi::RED);
        EXPECT_EQ(pixel(x - 2, middle), bgi::GREEN);
        EXPECT_EQ(pixel(x + 2, middle), bgi::GREEN);
        EXPECT_EQ(pixel(x - 2, gauge.y1 + 4), bgi::BLACK);  // the side lines are shorter
    };
    script.then([&] { marker_at(168); });
    // At the left end: the gauge repainted with a WHITE outline, no marker, the label lit.
    after_reading("yaw=128", [&] {
        EXPECT_TRUE(outlined(gauge, bgi::WHITE));
        EXPECT_TRUE(all_of(gauge.x1 + 1, gauge.y1 + 1, gauge.x2 - 1, gauge.y2 - 1, bgi::BLACK));
        EXPECT_GT(count_in(box(CalibrateBox::spinner_label), bgi::WHITE), 0);
    });
    // Back from the end the marker shows at once.
    after_reading("yaw=0", [&] {
        marker_at(168);
        EXPECT_TRUE(outlined(gauge, bgi::LIGHTGRAY));
        EXPECT_EQ(count_in(box(CalibrateBox::spinner_label), bgi::WHITE), 0);
    });
    after_reading("yaw=-128", [&] {
        EXPECT_TRUE(outlined(gauge, bgi::WHITE));
        EXPECT_EQ(pixel(168, middle), bgi::BLACK);
        EXPECT_EQ(pixel(gauge.x2 - 1, middle), bgi::BLACK);
    });
    after_reading("yaw=-64", [&] {
        marker_at(22 + 1 + 218);  // trunc(192/257 * 292 + 0.5)
        EXPECT_TRUE(outlined(gauge, bgi::LIGHTGRAY));
    });
    script.keys({27});
    run();
}

TEST_F(CalibrateScreen, ButtonsAndHatLight) {
    const auto lit = [](CalibrateItem which) {
        return outlined(item(which), bgi::WHITE) &&
               pixel(item(which).x1 + 2, item(which).y1 + 2) == bgi::MAGENTA;
    };
    const auto at_rest = [](CalibrateItem which) {
        return outlined(item(which), bgi::LIGHTGRAY) &&
               pixel(item(which).x1 + 2, item(which).y1 + 2) == bgi::BLUE;
    };
    // Trigger (0x04) is indicator 1, Top (0x01) indicator 2.
    after_reading("buttons=0x05", [&] {
        EXPECT_TRUE(lit(CalibrateItem::button_1));
        EXPECT_TRUE(lit(CalibrateItem::button_2));
        EXPECT_TRUE(at_rest(CalibrateItem::button_3));
        EXPECT_TRUE(at_rest(CalibrateItem::button_4));
        EXPECT_GT(count_in(box(CalibrateBox::buttons_label), bgi::WHITE), 0);
    });
    after_reading("buttons=0x04", [&] {
        EXPECT_TRUE(lit(CalibrateItem::button_1));
        EXPECT_TRUE(at_rest(CalibrateItem::button_2));
        EXPECT_GT(count_in(box(CalibrateBox::buttons_label), bgi::WHITE), 0);
    });
    // Hat up: RED with a WHITE outline and a WHITE arrow; the others as drawn.
    after_reading("buttons=0x80", [&] {
        EXPECT_TRUE(at_rest(CalibrateItem::button_1));
        EXPECT_EQ(count_in(box(CalibrateBox::buttons_label), bgi::WHITE), 0);
        const PanelItem& up = item(CalibrateItem::hat_up);
        EXPECT_TRUE(outlined(up, bgi::WHITE));
        EXPECT_EQ(pixel(up.x1 + 1, up.y1 + 1), bgi::RED);
        EXPECT_EQ(pixel((up.x1 + up.x2) / 2, (up.y1 + up.y2) / 2), bgi::WHITE);
        const PanelItem& down = item(CalibrateItem::hat_down);
        EXPECT_TRUE(outlined(down, bgi::LIGHTGRAY));
        EXPECT_EQ(pixel((down.x1 + down.x2) / 2, (down.y1 + down.y2) / 2), bgi::BLACK);
        EXPECT_GT(count_in(box(CalibrateBox::hat_label), bgi::WHITE), 0);
    });
    after_reading("buttons=0", [&] {
        const PanelItem& up = item(CalibrateItem::hat_up);
        EXPECT_TRUE(outlined(up, bgi::LIGHTGRAY));
        EXPECT_EQ(pixel(up.x1 + 1, up.y1 + 1), bgi::BLUE);
        EXPECT_EQ(count_in(box(CalibrateBox::hat_label), bgi::WHITE), 0);
    });
    script.keys({27});
    run();
}

// The first event is dropped, even a press on OK; a press elsewhere takes the
// ring away, and Enter then only gives it back.
TEST_F(CalibrateScreen, ClicksAndEnter) {
    const PanelItem& ok = item(CalibrateItem::ok);
    script.event(panel::mouse_event::left_pressed, ok.x1 + 10, ok.y1 + 10, 1);
    script.then([] { EXPECT_TRUE(ok_ring(bgi::WHITE)); });
    script.click(600, 450);
    script.then([] { EXPECT_TRUE(ok_ring(bgi::BLUE)); });
    script.keys({13});
    script.then([] { EXPECT_TRUE(ok_ring(bgi::WHITE)); });
    script.keys({13});
    run();
}

TEST_F(CalibrateScreen, ClickOnOkLeaves) {
    const PanelItem& ok = item(CalibrateItem::ok);
    first_event();
    script.event(panel::mouse_event::left_pressed, ok.x1 + 10, ok.y1 + 10, 1);
    run();
}

TEST_F(CalibrateScreen, RightButtonReleaseLeavesAnywhere) {
    first_event();
    script.event(0x08, 300, 200, 2);  // the right button pressed: nothing
    pass();
    script.event(panel::mouse_event::right_released, 300, 200);
    run();
}

}  // namespace
}  // namespace panel_test
