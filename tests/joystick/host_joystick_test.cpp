// The SDL reader with SDL's virtual joysticks: what a controller's axes,
// hat and buttons give, the layouts, the selector, and unplugging.
#include "platform/joystick/host_joystick.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>

#include "platform/joystick/joystick_source.h"
#include "platform/joystick/virtual_test_stick.h"
#include "tests/common/temp_dir.h"

namespace platform::joystick {
namespace {

using base::driver::Reading;

// Starts the joystick subsystem anew for a test and leaves attaching the stick to the test, so
// each one picks its layout. A failed assertion in SetUp keeps the test body from running.
class VirtualController : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        subsystem_ = JoystickSubsystem::start(error);
        ASSERT_TRUE(subsystem_) << error;
    }
    void attach(Layout layout) {
        std::string error;
        stick_ = VirtualTestStick::attach(layout, error);
        ASSERT_TRUE(stick_) << error;
    }
    // Finds the stick by name because its index depends on what else is connected. With two
    // virtual sticks it gives the first one's index; -1 means none is listed, so callers check the
    // result before using it.
    int virtual_index() const {
        for (const ControllerInfo& c : subsystem_->controllers()) {
            if (c.name == virtual_test_stick_name)
                return c.index;
        }
        return -1;
    }
    // Declared before stick_ so that it is destroyed after it: the virtual stick goes away while
    // the subsystem is still there.
    std::unique_ptr<JoystickSubsystem> subsystem_;
    std::unique_ptr<VirtualTestStick> stick_;
};

// The steps build on each other: the stick keeps the state a step leaves, so an expected reading
// also holds what earlier steps set and did not undo.
TEST_F(VirtualController, AStickFollowsTheControllerState) {
    attach(Layout::flight_stick);
    ControllerReader reader(virtual_test_stick_name, Device::striker, {});
    EXPECT_EQ(reader.poll(0), Reading{});
    EXPECT_TRUE(reader.connected());
    EXPECT_EQ(reader.name(), virtual_test_stick_name);

    struct Step {
        const char* what;
        // The lambdas capture nothing, so they convert to plain function pointers and reach the
        // stick only through the argument.
        void (*act)(VirtualTestStick&);
        Reading expected;
    };
    const Step steps[] = {
        {"stick forward and left",
         [](VirtualTestStick& s) {
             // The signs differ between the two: axis 1 at its minimum gives pitch -6000, axis 0
             // at its minimum gives roll +6000.
             s.set_axis(1, -32768);
             s.set_axis(0, -32768);
         },
         {0, 0, 0, -6000, 6000, 0, 0}},
        {"twist right, throttle forward",
         [](VirtualTestStick& s) {
             // Pitch and roll are still held over from the step before. The twist adds yaw -25 and
             // the lever's minimum gives the largest z, 8191.
             s.set_axis(2, 32767);
             s.set_axis(3, -32768);
         },
         {0, 0, 8191, -6000, 6000, -25, 0}},
        {"all centred",
         [](VirtualTestStick& s) {
             for (int a = 0; a < 4; ++a) s.set_axis(a, 0);
         },
         {}},
        {"hat north, trigger",
         [](VirtualTestStick& s) {
             // 0x84 is 0x80 for north plus 0x04 for the trigger.
             s.set_hat(0, 0x01);
             s.set_button(0, true);
         },
         {0, 0, 0, 0, 0, 0, 0x84}},
        {"hat west, top and middle",
         [](VirtualTestStick& s) {
             // The new hat position replaces north, so 0x80 drops out without a separate release;
             // button 0 has to be let go explicitly to clear 0x04.
             s.set_hat(0, 0x08);
             s.set_button(0, false);
             s.set_button(1, true);
             s.set_button(3, true);
         },
         {0, 0, 0, 0, 0, 0, 0x31}},
        {"hat east and south, thumb",
         [](VirtualTestStick& s) {
             // 0x06 is east (0x02) and south (0x04) at once, and a diagonal sets both direction
             // bits: 0x40 + 0x100, with the thumb's 0x02, makes 0x142.
             s.set_hat(0, 0x06);
             s.set_button(1, false);
             s.set_button(3, false);
             s.set_button(2, true);
         },
         {0, 0, 0, 0, 0, 0, 0x142}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act(*stick_);
        EXPECT_EQ(reader.poll(0), step.expected);
    }
}

TEST_F(VirtualController, AGamepadIsReadThroughTheGameControllerAPI) {
    attach(Layout::gamepad);
    ControllerReader reader(virtual_test_stick_name, Device::striker, {});
    EXPECT_EQ(reader.poll(0), Reading{});  // triggers at rest: throttle in the middle
    EXPECT_EQ(reader.layout(), Layout::game_controller);
    // These four inputs stay held to the end of the test, so the readers made further down see
    // them too.
    stick_->set_axis(5, 32767);    // right trigger
    stick_->set_axis(2, -32768);   // right stick left
    stick_->set_button(12, true);  // D-pad down
    stick_->set_button(0, true);   // A
    EXPECT_EQ(reader.poll(0), (Reading{0, 0, 8191, 0, 0, 25, 0x104}));
    // The raw state is there too, for the watch.
    ASSERT_EQ(reader.state().axes.size(), std::size_t{VirtualTestStick::axis_count});
    EXPECT_EQ(reader.state().axes[2], -32768);
    // One less than the raw 32767 set on the axis, yet z already reached its full 8191 in the
    // reading above.
    EXPECT_EQ(reader.state().pad_axes[static_cast<std::size_t>(PadAxis::right_trigger)], 32766);

    // Raw keys win: the trigger is button 7, pitch raw axis 3.
    ControllerReader overridden(virtual_test_stick_name, Device::striker,
                                {{"TriggerButton", "7"}, {"PitchAxis", "3"}});
    // Only the two keyed controls move to raw inputs. Throttle, yaw and the D-pad still come from
    // the pad mapping, which is why 8191, 25 and 0x100 stay in the reading.
    stick_->set_axis(3, -32768);
    stick_->set_button(7, true);
    EXPECT_EQ(overridden.poll(0), (Reading{0, 0, 8191, -6000, 0, 25, 0x104}));
    // Button 0 is still down here, so losing 0x04 shows that the key replaces the pad's own
    // trigger button instead of adding a second one.
    stick_->set_button(7, false);
    EXPECT_EQ(overridden.poll(0), (Reading{0, 0, 8191, -6000, 0, 25, 0x100}));

    // The Layout key makes it a flight stick by raw numbers: axis 3 is the throttle.
    ControllerReader as_stick(virtual_test_stick_name, Device::striker, {{"Layout", "stick"}});
    // Axis 3 is still at -32768 from the override check, which is full throttle for a stick.
    EXPECT_EQ(as_stick.poll(0).z, 8191);
    EXPECT_EQ(as_stick.layout(), Layout::flight_stick);
}

TEST_F(VirtualController, UnpluggingGivesNeutralAndTheControllerIsPickedUpAgain) {
    attach(Layout::flight_stick);
    ControllerReader reader(virtual_test_stick_name, Device::striker, {});
    // Put off centre first, so that the neutral reading after unplugging can't simply be a stick
    // at rest.
    stick_->set_axis(1, -32768);
    stick_->set_button(0, true);
    EXPECT_EQ(reader.poll(0).pitch, -6000);

    stick_->unplug();
    EXPECT_EQ(reader.poll(0), Reading{});
    EXPECT_FALSE(reader.connected());
    EXPECT_EQ(reader.name(), "");
    // Polling on with nothing connected keeps giving neutral, with a nonzero argument as well.
    EXPECT_EQ(reader.poll(5), Reading{});

    ASSERT_TRUE(stick_->plug());
    // The same reader finds the stick again by polling, and the axis and button held before the
    // unplugging do not come back.
    EXPECT_EQ(reader.poll(0), Reading{});
    EXPECT_TRUE(reader.connected());
    // The opposite direction from before, so +6000 can't be a value left over from the first
    // connection.
    stick_->set_axis(1, 32767);
    EXPECT_EQ(reader.poll(0).pitch, 6000);
}

TEST_F(VirtualController, TheSelectorChoosesByIndexOrByPartOfTheName) {
    EXPECT_TRUE(selector_matches("", 3, "any"));
    EXPECT_TRUE(selector_matches("2", 2, "Pad"));
    // A selector made of digits is compared with the index alone; the 2 in the name doesn't count.
    EXPECT_FALSE(selector_matches("2", 1, "Pad 2"));
    EXPECT_TRUE(selector_matches("FLIGHT", 0, "Acme Flightstick X"));
    // The selector has to be contained in the name, not the other way round.
    EXPECT_FALSE(selector_matches("Flightsticks", 0, "Flightstick"));
    // The index works out to 9999, so this would match if the number were cut to four digits.
    EXPECT_FALSE(selector_matches("99999", 99999 % 10000, "Pad"));

    attach(Layout::flight_stick);
    const int index = virtual_index();
    ASSERT_GE(index, 0);
    ControllerReader by_index(std::to_string(index), Device::striker, {});
    by_index.poll(0);
    EXPECT_EQ(by_index.name(), virtual_test_stick_name);
    ControllerReader by_name("VIRTUAL TEST", Device::striker, {});
    by_name.poll(0);
    EXPECT_TRUE(by_name.connected());
    ControllerReader nothing("no such controller", Device::striker, {});
    // Moves the connected stick so that a neutral reading proves the reader took no controller,
    // not just one at rest.
    stick_->set_axis(1, -32768);
    EXPECT_EQ(nothing.poll(0), Reading{});
    EXPECT_FALSE(nothing.connected());
}

// Each controller is mapped by the section chosen for its GUID and its
// place among the identical ones, chosen again whenever another is opened.
TEST_F(VirtualController, EachControllerGetsTheSectionOfItsGuidAndInstance) {
    attach(Layout::flight_stick);
    std::string error;
    auto twin = VirtualTestStick::attach(Layout::flight_stick, error);
    ASSERT_TRUE(twin) << error;
    const std::string guid = stick_->guid();
    // The rest depends on this: only with equal GUIDs do the two sticks count as instances 1 and
    // 2.
    ASSERT_EQ(twin->guid(), guid);
    std::vector<std::pair<std::string, int>> asked;
    // Records what it is asked through a reference, so asked is declared ahead of the readers that
    // hold the chooser and outlives them.
    const SectionChooser choose([&asked](std::string_view g, int instance) {
        asked.emplace_back(g, instance);
        // Each instance inverts the pitch or not, so the reading tells them apart.
        return ControllerSection{"[profile " + std::to_string(instance) + "]",
                                 {{"PitchInvert", instance == 2 ? "1" : "0"}}};
    });
    const int first = virtual_index();
    ASSERT_GE(first, 0);
    // The twin was attached second and is expected at the next index. Full forward then reads
    // +6000 instead of -6000, because instance 2 inverts the pitch.
    ControllerReader second(std::to_string(first + 1), Device::striker, choose);
    twin->set_axis(1, -32768);
    EXPECT_EQ(second.poll(0).pitch, 6000);
    EXPECT_EQ(second.section_header(), "[profile 2]");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], std::pair(guid, 2));

    // Another controller plugged in after the first one was pulled gets its own.
    ControllerReader reader(virtual_test_stick_name, Device::striker, choose);
    reader.poll(0);
    EXPECT_EQ(reader.section_header(), "[profile 1]");
    // Both are pulled because they share a name: with the twin still in, the reader could pick it
    // up under its old GUID.
    stick_->unplug();
    twin->unplug();
    reader.poll(0);
    EXPECT_EQ(reader.section_header(), "");
    // Changed while unplugged, so the twin comes back with a different GUID. It is the only one
    // with that GUID, hence instance 1 and no inversion.
    ASSERT_TRUE(twin->set_id({0x1234, 0x5678}));
    ASSERT_TRUE(twin->plug());
    twin->set_axis(1, -32768);
    EXPECT_EQ(reader.poll(0).pitch, -6000);
    EXPECT_EQ(reader.section_header(), "[profile 1]");
    EXPECT_NE(asked.back().first, guid);
    EXPECT_EQ(asked.back().first, twin->guid());
}

TEST_F(VirtualController, TheListingShowsTheController) {
    attach(Layout::gamepad);
    const auto found = subsystem_->controllers();
    const int index = virtual_index();
    ASSERT_GE(index, 0);
    // Uses the index as a position in the list, which relies on the listing being in index order.
    const ControllerInfo& c = found[static_cast<std::size_t>(index)];
    EXPECT_EQ(c.axes, VirtualTestStick::axis_count);
    EXPECT_EQ(c.buttons, VirtualTestStick::button_count);
    EXPECT_EQ(c.hats, VirtualTestStick::hat_count);
    EXPECT_EQ(c.layout, Layout::game_controller);
    EXPECT_EQ(c.guid, stick_->guid());
    // An SDL GUID is 16 bytes, written as two hex digits each.
    EXPECT_EQ(c.guid.size(), std::size_t{32});
}

// With no controller found, the listing says what to check under the
// input devices' folder.
TEST(NoControllers, TheAdviceNamesWhatToCheck) {
    TempDir dir;
    const std::string path = dir.path().string();
    EXPECT_NE(why_no_controllers(path).find("there are no input devices under " + path),
              std::string::npos);
    // A folder that doesn't exist gets the same advice as an empty one.
    EXPECT_NE(why_no_controllers(path + "/missing").find("there are no input devices"),
              std::string::npos);
    std::ofstream(dir.path() / "mouse0") << "";  // not a joystick node
    std::ofstream(dir.path() / "event3") << "";
    // Root can read the file whatever its permissions say, so the unreadable case is only tried as
    // another user.
    if (::geteuid() != 0) {
        std::filesystem::permissions(dir.path() / "event3", std::filesystem::perms::none);
        EXPECT_NE(why_no_controllers(path).find(path + "/event3 cannot be read by this user"),
                  std::string::npos);
        // Made readable again so that the last check gets past the permission advice. Its count is
        // 1 with two files present, as mouse0 is left out.
        std::filesystem::permissions(dir.path() / "event3", std::filesystem::perms::owner_read);
    }
    EXPECT_NE(why_no_controllers(path).find("SDL sees no joystick among the 1 input devices"),
              std::string::npos);
}

}  // namespace
}  // namespace platform::joystick
