// The button mapping screen: the grid, the focus and the Enter target, the
// refusal of a shared number, and what reaches the driver.
#include <gtest/gtest.h>

#include "panel/mapping_table.h"
#include "panel/task_drawing.h"
#include "panel/task_screens.h"
#include "task_rig.h"

namespace panel_test {
namespace {

using namespace panel;

const PanelItem& item(std::uint16_t index) {
    return mapping_screen_data.items[index];
}
// Columns count from 0, while the comments in the tests give button numbers from 1: column 2 is
// number 3.
const PanelItem& cell(Button row, std::uint16_t column) {
    return item(mapping_cell(row, column));
}

// The last three are second codes of extended keys. The tests send them with or without the
// leading 0, so a plain letter with the same code does the same: 'M' is 77, as right is.
constexpr int tab = 9, enter = 13, esc = 27, shift_tab = 15, left = 75, right = 77;

class MappingScreen : public TaskRig {
  protected:
    // The script has to be filled before this call, because the screen consumes it while running;
    // the checks queued with then() therefore look at the screen between two inputs. The mapping
    // goes in and comes back through settings.
    void run(ButtonMapping start) {
        settings.mapping = start;
        run_mapping_screen(context, tables.mapping, settings);
        expect_left_by_script();
    }
    void click(const PanelItem& on) {
        script.click(static_cast<std::int16_t>(on.x1 + 10), static_cast<std::int16_t>(on.y1 + 10));
    }
    // The chosen cell of a row is filled with MAGENTA. Its outline is WHITE while the row has the
    // focus; asking for MAGENTA checks that the outline has merged into the fill.
    static bool current(const PanelItem& c, int outline) {
        return outlined(c.x1 + 1, c.y1 + 1, c.x2 - 1, c.y2 - 1, outline) &&
               pixel(c.x1 + 2, c.y1 + 2) == bgi::MAGENTA;
    }
    // Asking for BLUE, the background colour, checks that the ring is not drawn.
    static bool ring(std::uint16_t index, int colour) { return outlined(item(index), colour, 2); }
    // Looks for the red outer frame, the black one 7 pixels further in, and at least some red
    // inside; the wording itself is not read.
    static bool notice_shown() {
        const PanelItem& box = duplicate_notice_box;
        return outlined(box, bgi::RED) &&
               outlined(box.x1 + 7, box.y1 + 7, box.x2 - 7, box.y2 - 7, bgi::BLACK) &&
               count(box.x1 + 8, box.y1 + 8, box.x2 - 8, box.y2 - 8, bgi::RED) > 0;
    }
    static bool notice_gone() {
        const PanelItem& box = duplicate_notice_box;
        return all_of(box.x1, box.y1, box.x2, box.y2, bgi::BLUE);
    }
};

TEST_F(MappingScreen, DefaultThenOkSendsTheFourMasks) {
    script.then([] {
        EXPECT_TRUE(current(cell(Button::trigger, 3), bgi::WHITE));  // the Trigger row focused
        EXPECT_TRUE(current(cell(Button::top, 2), bgi::MAGENTA));
    });
    // Shift+Tab on the Trigger row wraps back to Default.
    script.keys({shift_tab, enter});  // Default
    script.then([] {
        EXPECT_TRUE(current(cell(Button::trigger, 0), bgi::MAGENTA));
        EXPECT_TRUE(current(cell(Button::middle, 3), bgi::MAGENTA));
        EXPECT_EQ(pixel(cell(Button::trigger, 3).x1 + 2, cell(Button::trigger, 3).y1 + 2),
                  bgi::BLUE);
        EXPECT_TRUE(ring(index_of(MappingItem::defaults), bgi::WHITE));
        // Default has changed only the screen so far; the driver gets nothing before OK.
        EXPECT_EQ(sent(), "settings sent: sensitivity 0, buttons 0");
    });
    // The focus is on Default, so two steps back pass Cancel and reach OK.
    script.keys({shift_tab, shift_tab, enter});  // OK
    run({{3, 2, 1, 0}});
    EXPECT_EQ(settings.mapping, (ButtonMapping{{0, 1, 2, 3}}));
    // Column n becomes the mask with bit n set: Trigger in column 0 gives 00000001, Middle in
    // column 3 gives 00001000.
    EXPECT_EQ(status("buttons:"),
              "buttons: trigger=00000001 top=00000010 thumb=00000100 middle=00001000");
    EXPECT_EQ(sent(), "settings sent: sensitivity 0, buttons 4");
}

// Trigger and Thumb both on 3: refused with the notice, which a key or a
// press closes; the focus stays on OK and Cancel then restores the entry copy.
TEST_F(MappingScreen, SharedNumberIsRefused) {
    // Two steps take Trigger from column 0 to column 2, which Thumb already holds.
    script.keys({right, right});  // Trigger 1 -> 3
    script.keys({enter});         // the Enter target is still OK
    pass();                       // the waiting event OK drops
    script.then([] {
        EXPECT_TRUE(notice_shown());
        EXPECT_TRUE(ring(index_of(MappingItem::ok), bgi::WHITE));
    });
    script.keys({'x'});
    script.then([] { EXPECT_TRUE(notice_gone()); });
    // The shared number is still there, so OK refuses again; this time a press closes the notice.
    script.keys({enter});
    pass();
    first_event();
    script.then([] { EXPECT_TRUE(notice_shown()); });
    script.event(mouse_event::left_pressed, 600, 20, 1);
    script.then([] {
        EXPECT_TRUE(notice_gone());
        EXPECT_TRUE(ring(index_of(MappingItem::ok), bgi::WHITE));
        EXPECT_EQ(sent(), "settings sent: sensitivity 0, buttons 0");
    });
    script.event(mouse_event::left_released, 600, 20);
    const PanelItem& cancel = item(index_of(MappingItem::cancel));
    script.event(mouse_event::left_pressed, static_cast<std::int16_t>(cancel.x1 + 10),
                 static_cast<std::int16_t>(cancel.y1 + 10), 1);
    run({{0, 1, 2, 3}});
    // Trigger stood in column 2 before Cancel, so 0 here shows that the entry copy came back.
    EXPECT_EQ(settings.mapping, (ButtonMapping{{0, 1, 2, 3}}));
    EXPECT_EQ(sent(), "settings sent: sensitivity 0, buttons 0");
}

// Enter activates the bottom button that last had the focus: after Cancel,
// a click into a row keeps Cancel as the target.
TEST_F(MappingScreen, EnterTargetIsTheLastButtonFocused) {
    // The five steps are Top, Thumb, Middle, OK and Cancel.
    script.keys({tab, tab, tab, tab, tab});  // Cancel
    first_event();
    // Thumb now shares column 0 with Trigger. Had Enter gone to OK, the mapping would have been
    // refused instead of the screen closing with the old values.
    click(cell(Button::thumb, 0));
    script.then([] {
        EXPECT_TRUE(current(cell(Button::thumb, 0), bgi::WHITE));
        EXPECT_TRUE(ring(index_of(MappingItem::cancel), bgi::BLUE));
    });
    script.keys({enter});
    run({{0, 1, 2, 3}});
    EXPECT_EQ(settings.mapping, (ButtonMapping{{0, 1, 2, 3}}));
    EXPECT_EQ(sent(), "settings sent: sensitivity 0, buttons 0");
}

TEST_F(MappingScreen, TabFromDefaultToTriggerAndBack) {
    script.keys({tab, tab, tab, tab, tab, tab});  // Default
    script.then([] { EXPECT_TRUE(ring(index_of(MappingItem::defaults), bgi::WHITE)); });
    // The seventh Tab wraps from Default to the Trigger row.
    script.keys({tab});
    script.then([] {
        EXPECT_TRUE(ring(index_of(MappingItem::defaults), bgi::BLUE));
        EXPECT_TRUE(current(cell(Button::trigger, 0), bgi::WHITE));
        // The row's text has white pixels only while the row has the focus; the count is 0 again
        // once Shift+Tab leaves it.
        EXPECT_GT(count_in(mapping_screen_data.text_boxes[0], bgi::WHITE), 0);
    });
    script.keys({left, 'M'});  // at 1 Left does nothing; the letter M acts as Right
    script.then([] { EXPECT_TRUE(current(cell(Button::trigger, 1), bgi::WHITE)); });
    script.keys({0, shift_tab});
    script.then([] {
        EXPECT_TRUE(ring(index_of(MappingItem::defaults), bgi::WHITE));
        EXPECT_TRUE(current(cell(Button::trigger, 1), bgi::MAGENTA));
        EXPECT_EQ(count_in(mapping_screen_data.text_boxes[0], bgi::WHITE), 0);
    });
    script.keys({esc});
    run({{0, 1, 2, 3}});
}

TEST_F(MappingScreen, EscRestoresAndSendsNothing) {
    first_event();
    click(cell(Button::middle, 0));
    script.keys({left, tab, tab, tab, 'K', 0, 80, right});  // Middle 1 -> ... the Trigger row
    script.keys({esc});
    // This start differs from the masks the driver holds, so sending either it or the edited
    // mapping would show in the status below: Trigger in column 1 would read 00000010.
    run({{1, 0, 3, 2}});
    EXPECT_EQ(settings.mapping, (ButtonMapping{{1, 0, 3, 2}}));
    EXPECT_EQ(status("buttons:"),
              "buttons: trigger=00000001 top=00000010 thumb=00000100 middle=00001000");
    EXPECT_EQ(sent(), "settings sent: sensitivity 0, buttons 0");
}

}  // namespace
}  // namespace panel_test
