// The panel's drawing layer on a headless screen: whole screens, the item
// states, filled items, arrows, the focus ring and the events screens act on.
#include "panel/panel_draw.h"

#include <gtest/gtest.h>

#include "panel/main_table.h"
#include "panel_rig.h"
#include "screen/focus.h"
#include "screen/loop.h"

namespace panel_test {
namespace {

using panel::PanelItem;

// Draws through the panel layer and judges the result by reading pixels back, apart from the
// caption test, which checks returned coordinates, and the last test, which checks events. Each
// test starts from PanelRig's fresh graphics screen, tables, focus, cursor and empty script. Tests
// that look at items draw the main screen first, since the item functions paint over it and many
// checks compare against the light gray and blue it leaves. The last test draws no screen:
// scripted events pass through the pointer filter, then through the screen loop to the mouse state
// and cursor.
class PanelDrawing : public PanelRig {};

TEST_F(PanelDrawing, ScreenIsBlueWithFrameAndItemsAtRest) {
    // Four x, y pairs for the screen's corners. Filling it with red first means that the blue
    // found later must come from draw_panel_screen and not from a screen that was already blue.
    const int whole[] = {0, 0, 0, 479, 639, 479, 639, 0};
    bgi::setfillstyle(bgi::SOLID_FILL, bgi::RED);
    bgi::setcolor(bgi::RED);
    bgi::fillpoly(4, whole);
    panel::draw_panel_screen(context, tables.main.screen());
    EXPECT_EQ(focus.screen, &tables.main.screen());
    EXPECT_EQ(pixel(320, 300), bgi::BLUE);
    // The frame is two light gray lines with a blue gap between them: at the bottom left corner
    // (0, 479) and (2, 477) are lines and (1, 478) is the gap.
    EXPECT_EQ(pixel(0, 479), bgi::LIGHTGRAY);
    EXPECT_EQ(pixel(639, 479), bgi::LIGHTGRAY);
    EXPECT_EQ(pixel(2, 477), bgi::LIGHTGRAY);
    EXPECT_EQ(pixel(1, 478), bgi::BLUE);
    for (std::uint16_t i = 0; i < tables.main.screen().item_count; ++i) {
        const PanelItem& item = tables.main.screen().items[i];
        SCOPED_TRACE(i);
        EXPECT_TRUE(outlined(item, bgi::LIGHTGRAY));
        // The focus ring's place is two pixels outside the outline. At rest it holds the
        // background colour, so an item without focus shows no ring.
        EXPECT_TRUE(outlined(item, bgi::BLUE, 2));
        EXPECT_GT(inside(item, bgi::LIGHTGRAY), 0);  // the caption
        EXPECT_EQ(inside(item, bgi::WHITE), 0);
    }
    // The cursor square is shown again at the last event position.
    EXPECT_TRUE(cursor.shown());
    // The rig showed the cursor at (0, 0) and no event has moved it since.
    EXPECT_EQ(cursor.drawn_x(), 0);
}

TEST_F(PanelDrawing, ItemStates) {
    panel::draw_panel_screen(context, tables.main.screen());
    const PanelItem& item = tables.main.screen().items[0];
    struct Case {
        const char* name;
        void (*draw)(screen::SoftwareCursor&, const PanelItem&);
        int outline, ring, caption;
    } cases[] = {
        {"lit", panel::item_lit, bgi::WHITE, bgi::BLUE, bgi::LIGHTGRAY},
        {"focused", panel::item_focused, bgi::WHITE, bgi::WHITE, bgi::WHITE},
        {"unfocused", panel::item_unfocused, bgi::LIGHTGRAY, bgi::BLUE, bgi::LIGHTGRAY},
        {"at rest", panel::item_at_rest, bgi::LIGHTGRAY, bgi::BLUE, bgi::LIGHTGRAY},
    };
    // The cases run on one item without a redraw between them, so their order matters: "unfocused"
    // has to remove the white ring that "focused" left, and "at rest" then finds it already gone.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.draw(cursor, item);
        EXPECT_TRUE(outlined(item, c.outline));
        EXPECT_TRUE(outlined(item, c.ring, 2));
        EXPECT_GT(inside(item, c.caption), 0);
        // The other caption colour must be absent too, which catches a caption drawn over an old
        // one without clearing it.
        EXPECT_EQ(inside(item, c.caption == bgi::WHITE ? bgi::LIGHTGRAY : bgi::WHITE), 0);
    }
    // At rest after focused leaves the ring: only unfocused erases it.
    panel::item_focused(cursor, item);
    panel::item_at_rest(cursor, item);
    EXPECT_TRUE(outlined(item, bgi::WHITE, 2));
}

TEST_F(PanelDrawing, CaptionPositionsByAlignment) {
    using panel::Alignment;
    // The item used is 100 wide and 30 high. A width of 200 gives (100 - 200 + 5) / 2 = -47, so x
    // is 10 - 47 = -37; rounding down would give -38. Left is x1 + 3, and an alignment value
    // outside the enum is placed like right.
    struct Case {
        Alignment alignment;
        int width;
        int x;
    } cases[] = {
        {Alignment::centred, 40, 42},    // 10 + (100 - 40 + 5) / 2
        {Alignment::centred, 200, -37},  // the division truncates towards zero
        {Alignment::left, 40, 13},           {Alignment::right, 40, 72},  // 110 - 40 + 2
        {static_cast<Alignment>(7), 40, 72},
    };
    for (const Case& c : cases) {
        const PanelItem item{10, 20, 110, 50, 1003, c.alignment};
        const panel::CaptionPoint at = panel::caption_position(item, c.width, 10);
        EXPECT_EQ(at.x, c.x) << c.width;
        EXPECT_EQ(at.y, 27);  // (30 - 10) / 2 + 20 - 3
    }
    // A caption taller than its item moves up: (1 - 10) / 2 truncates to -4, and -4 + 20 - 3 = 13.
    EXPECT_EQ(panel::caption_position({10, 20, 110, 21, 1003, Alignment::left}, 0, 10).y, 13);
}

TEST_F(PanelDrawing, FillItemHasNoBottomRuleAndAWhiteCaptionOnlyWithAWhiteOutline) {
    panel::draw_panel_screen(context, tables.main.screen());
    const PanelItem item = tables.main.screen().items[3];  // OK
    // The inset of the filled box on each side; the item's own outline lies outside it and must
    // survive the fill.
    const int a = 2;
    panel::fill_item(cursor, item, a, bgi::RED, bgi::WHITE);
    EXPECT_TRUE(outlined(item.x1 + a, item.y1 + a, item.x2 - a, item.y2 - a, bgi::WHITE));
    EXPECT_TRUE(outlined(item, bgi::LIGHTGRAY));  // the margin keeps what was there
    // The row just above the lower outline is red over its full width, so no extra line is drawn
    // there.
    EXPECT_TRUE(
        all_of(item.x1 + a + 1, item.y2 - a - 1, item.x2 - a - 1, item.y2 - a - 1, bgi::RED));
    // inside() also counts the white outline, since the inset puts it within the item. Its pixels
    // are taken off, and what remains is caption. For a 30 by 30 item with a = 2 the outline is 2
    // * (30 + 30 - 8) = 104 pixels.
    EXPECT_GT(inside(item, bgi::WHITE) - 2 * (item.x2 - item.x1 + item.y2 - item.y1 - 4 * a), 0);
    EXPECT_EQ(
        count(item.x1 + a + 1, item.y1 + a + 1, item.x2 - a - 1, item.y2 - a - 1, bgi::LIGHTGRAY),
        0);

    // Filling the same item again with a black outline must leave no white behind, neither from
    // the first outline nor from its caption.
    panel::fill_item(cursor, item, a, bgi::RED, bgi::BLACK);
    EXPECT_TRUE(outlined(item.x1 + a, item.y1 + a, item.x2 - a, item.y2 - a, bgi::BLACK));
    EXPECT_GT(inside(item, bgi::LIGHTGRAY), 0);
    EXPECT_EQ(inside(item, bgi::WHITE), 0);
}

TEST_F(PanelDrawing, ArrowPointsStandSixPixelsInside) {
    panel::draw_panel_screen(context, tables.main.screen());
    const PanelItem box{300, 250, 330, 280, panel::empty_caption, panel::Alignment::centred};
    panel::draw_arrow(cursor, box, screen::ArrowDirection::up, bgi::RED, bgi::BLACK);
    EXPECT_EQ(pixel(306, 274), bgi::BLACK);  // (x1 + 6, y2 - 6)
    EXPECT_EQ(pixel(324, 274), bgi::BLACK);  // (x2 - 6, y2 - 6)
    EXPECT_EQ(pixel(315, 256), bgi::BLACK);  // (x1 + hx, y1 + 6)
    // This pixel is only 4 in from the left and bottom edges, so it stays background when the
    // inset is 6.
    EXPECT_EQ(pixel(304, 276), bgi::BLUE);   // where the menu's inset would reach
    EXPECT_EQ(pixel(315, 270), bgi::RED);
}

TEST_F(PanelDrawing, RefreshFocusMovesTheRing) {
    panel::draw_panel_screen(context, tables.main.screen());
    const PanelItem* items = tables.main.screen().items;
    screen::set_focus(focus, 0);
    panel::refresh_focus(context);
    EXPECT_TRUE(outlined(items[0], bgi::WHITE, 2));
    screen::set_focus(focus, 4);
    // set_focus only records the change and keeps the old item as previous; refresh_focus needs
    // both to erase one ring and draw the other.
    EXPECT_EQ(focus.previous_item, 0);
    panel::refresh_focus(context);
    EXPECT_TRUE(outlined(items[0], bgi::BLUE, 2));
    EXPECT_TRUE(outlined(items[0], bgi::LIGHTGRAY));
    EXPECT_TRUE(outlined(items[4], bgi::WHITE, 2));
    // Nothing changes when previous and focused are the same.
    panel::item_at_rest(cursor, items[4]);
    // Focusing item 4 again makes previous and focused equal. The light gray outline just drawn
    // serves as a marker: a redraw by refresh_focus would turn it white.
    screen::set_focus(focus, 4);
    panel::refresh_focus(context);
    EXPECT_TRUE(outlined(items[4], bgi::LIGHTGRAY));
}

TEST_F(PanelDrawing, ScreensDropExtendedEventsAndTheFirstOrdinaryOne) {
    script.event(0x0100, 1, 1);                     // extended
    script.event(panel::mouse_event::moved, 2, 2);  // the first ordinary one
    script.event(0x0080, 3, 3);                     // extended
    script.event(panel::mouse_event::moved, 4, 4);
    std::vector<int> seen;
    // Each call takes at most one event and returns nothing for a dropped one. Extended events
    // don't use up the drop of the first ordinary event, so of x = 1, 2, 3, 4 only 4 comes
    // through.
    for (int i = 0; i < 4; ++i)
        if (auto event = pointer.next_step(mouse))
            seen.push_back(event->reading.x);
    EXPECT_EQ(seen, std::vector<int>{4});
    // Entering a screen arms the drop again. It applies to presses as well as moves, so the press
    // at 5 is lost and the one at 6 is delivered.
    pointer.screen_entered();
    script.event(panel::mouse_event::left_pressed, 5, 5);
    script.event(panel::mouse_event::left_pressed, 6, 6);
    EXPECT_FALSE(pointer.next_step(mouse));
    const auto event = pointer.next_step(mouse);
    ASSERT_TRUE(event);
    EXPECT_TRUE(event->left_pressed());
    EXPECT_EQ(event->reading.x, 6);
    EXPECT_FALSE(pointer.next_step(mouse));  // none waiting

    // In the screen loop, an event's position becomes the mouse and the cursor moves there.
    pointer.screen_entered();
    script.event(panel::mouse_event::moved, 1, 1);  // dropped
    script.event(panel::mouse_event::left_pressed, 6, 6);
    EXPECT_FALSE(screen::follow_pointer(context));
    ASSERT_TRUE(screen::follow_pointer(context));
    EXPECT_EQ(mouse.x, 6);
    EXPECT_EQ(cursor.drawn_x(), 6);
}

}  // namespace
}  // namespace panel_test
