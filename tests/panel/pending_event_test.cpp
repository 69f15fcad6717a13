// The driver event handler's one-slot mailbox, called directly, through the
// driver stand-in of a machine of the test's own, and from another thread.
#include "panel/pending_event.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

#include "platform/machine/driver_host.h"
#include "platform/machine/machine.h"
#include "platform/machine/resident_driver.h"
#include "tests/common/temp_dir.h"

namespace {

using panel::pending_event;

// Checks the slot that carries one driver event from the handler to a screen loop. The handler
// fills it when it is empty, waiting_event gives a pointer to it or null, and clear_pending_event
// frees it for the next event. The slot is a global shared by all the tests here, so it is emptied
// before and after each one. The tests fill it by direct calls, through an installed driver
// handler, and from a second thread.
class PendingEventSlot : public ::testing::Test {
  protected:
    void SetUp() override { panel::clear_pending_event(); }
    void TearDown() override { panel::clear_pending_event(); }
};

TEST_F(PendingEventSlot, HoldsOneEventAndMarksTheOverrun) {
    EXPECT_EQ(panel::waiting_event(), nullptr);
    panel::panel_event_handler(0x0002, 1, 100, 200, nullptr);
    const panel::PendingEvent* event = panel::waiting_event();
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(event->events, 0x0002);
    EXPECT_EQ(event->buttons, 1);
    EXPECT_EQ(event->x, 100);
    EXPECT_EQ(event->y, 200);
    EXPECT_FALSE(event->overrun.load());

    // The slot is full: the next event is lost and only marked.
    device::EventRecord record{{1, 2, 3, 4, 5, 6}, 0x1234};
    panel::panel_event_handler(0x0100, 2, 7, 8, &record);
    EXPECT_TRUE(event->overrun.load());
    EXPECT_EQ(event->events, 0x0002);
    EXPECT_EQ(event->x, 100);
    // The refused event leaves the record alone too, although it is an extended one that brought
    // its own.
    EXPECT_EQ(event->record.words[0], 0);

    panel::clear_pending_event();
    EXPECT_EQ(panel::waiting_event(), nullptr);
    EXPECT_FALSE(pending_event.overrun.load());

    // An extended event brings its record along; an ordinary one leaves it.
    panel::panel_event_handler(0x0100, 2, 7, 8, &record);
    ASSERT_NE(panel::waiting_event(), nullptr);
    EXPECT_EQ(pending_event.record.words[4], 5);
    EXPECT_EQ(pending_event.record.word_14, 0x1234);
    // Clearing frees the slot but does not wipe the record: the 5 from the extended event is still
    // there after the next, ordinary event. A record therefore means something only when the event
    // is extended.
    panel::clear_pending_event();
    device::EventRecord other{{9, 9, 9, 9, 9, 9}, 9};
    panel::panel_event_handler(0x0001, 0, -3, 4, &other);
    EXPECT_EQ(pending_event.x, -3);
    EXPECT_EQ(pending_event.record.words[4], 5);
}

TEST_F(PendingEventSlot, FilledByTheDriversEvents) {
    TempDir dir;
    ::setenv("VSDOS_MACHINE", (dir.path() / "machine").c_str(), 1);
    std::string error;
    platform::machine::Machine* m = platform::machine::Machine::open(error);
    ASSERT_NE(m, nullptr) << error;
    platform::mousedrv::load(*m, 76);
    // Set before any event is delivered, so that the extended event below can show the current
    // reading in its record: word 4 holds the roll, -12.
    ASSERT_TRUE(platform::mousedrv::set_reading_field("roll", -12));

    device::EventHandler handler;
    pending_event.pending.store(true);  // a stale event from before is dropped
    ASSERT_TRUE(panel::install_panel_event_handler(handler));
    EXPECT_EQ(panel::waiting_event(), nullptr);
    // The handler is registered for every event bit; removing it brings the mask back to 0.
    EXPECT_EQ(platform::mousedrv::status(*m).event_mask, 0xFFFF);

    platform::mousedrv::deliver_mouse_event(0x0002, 1, 320, 479);
    ASSERT_NE(panel::waiting_event(), nullptr);
    EXPECT_EQ(pending_event.events, 0x0002);
    EXPECT_EQ(pending_event.buttons, 1);
    EXPECT_EQ(pending_event.x, 320);
    EXPECT_EQ(pending_event.y, 479);
    platform::mousedrv::deliver_mouse_event(0x0004, 0, 1, 1);
    EXPECT_TRUE(pending_event.overrun.load());
    EXPECT_EQ(pending_event.events, 0x0002);
    // Without this the slot would still be full and the extended event below would only set the
    // overrun mark.
    panel::clear_pending_event();

    platform::mousedrv::deliver_mouse_event(0x0100, 0, 0, 0);
    ASSERT_NE(panel::waiting_event(), nullptr);
    EXPECT_EQ(pending_event.events, 0x0100);
    EXPECT_EQ(pending_event.record.words[4], -12);
    panel::clear_pending_event();

    handler.remove();
    EXPECT_EQ(platform::mousedrv::status(*m).event_mask, 0);
    // The slot was emptied before the removal, so a null result shows that this event no longer
    // reaches the handler.
    platform::mousedrv::deliver_mouse_event(0x0002, 1, 5, 5);
    EXPECT_EQ(panel::waiting_event(), nullptr);
}

// A writer on another thread never shows a loop a half-written event.
TEST_F(PendingEventSlot, AnotherThreadsEventsArriveWhole) {
    // Must stay at or below 32767: v is a 16-bit signed value, and a wrap to negative would break
    // the check that x keeps growing.
    constexpr int count = 20000;
    std::atomic<bool> done{false};
    std::thread writer([&] {
        // Starts at 1 so that the first x is above the initial last of 0. All four values of an
        // event are the same number, so a mix of two events shows up as a mismatch.
        for (int i = 1; i <= count; ++i) {
            const auto v = static_cast<std::int16_t>(i);
            panel::panel_event_handler(static_cast<std::uint16_t>(i), static_cast<std::uint16_t>(i),
                                       v, v, nullptr);
        }
        done.store(true);
    });
    int last = 0;
    int seen = 0;
    // done is read before the slot. Once it is true the writer stores nothing more, so an empty
    // slot then really is the end and the last event is not missed.
    while (!done.load() || panel::waiting_event() != nullptr) {
        if (const panel::PendingEvent* event = panel::waiting_event()) {
            EXPECT_EQ(event->x, event->y);
            EXPECT_EQ(event->events, static_cast<std::uint16_t>(event->x));
            // Greater, not one more: events that arrive while the slot is full are lost, so gaps
            // are normal.
            EXPECT_GT(event->x, last);
            last = event->x;
            ++seen;
            // Comes after the last read through event, because from here on the writer may
            // overwrite the slot.
            panel::clear_pending_event();
        }
    }
    writer.join();
    // At least one is certain, since the slot starts empty and the loop doesn't end while an event
    // waits; the exact number depends on timing.
    EXPECT_GT(seen, 0);
}

}  // namespace
