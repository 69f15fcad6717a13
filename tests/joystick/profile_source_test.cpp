// `mousedrv load --source ...` with controller profiles: the test stick is
// mapped by the profile of its GUID, warned of by load, named in status,
// and another controller plugged in is mapped by its own.
#include <fstream>
#include <string>

#include "platform/joystick/host_joystick.h"
#include "platform/joystick/virtual_test_stick.h"
#include "tests/joystick/source_rig.h"

namespace joystick_test {
namespace {

using platform::joystick::Layout;
using platform::joystick::TestStickId;
using ProfileSource = SourceRig;

// The GUID the source's test stick has with `id`, from one attached here.
std::string test_stick_guid(Layout layout, TestStickId id) {
    std::string error;
    const auto subsystem = platform::joystick::JoystickSubsystem::start(error);
    EXPECT_TRUE(subsystem) << error;
    auto stick = platform::joystick::VirtualTestStick::attach(layout, error);
    EXPECT_TRUE(stick) << error;
    if (!subsystem || !stick || !stick->set_id(id))
        return "";
    return stick->guid();
}

TEST_F(ProfileSource, TheSourceMapsEachControllerByItsProfileElseByTheDefault) {
    const std::string first = test_stick_guid(Layout::flight_stick, {0x1111, 0x2222});
    const std::string second = test_stick_guid(Layout::flight_stick, {0x3333, 0x4444});
    ASSERT_EQ(first.size(), 32u);
    ASSERT_NE(first, second);
    const std::string profile = "[HostJoystick:" + first + "]";
    std::ofstream(cmouse_dir() / "mousedrv.ini", std::ios::binary)
        << "[HostJoystick]\r\nPitchInvert=1\r\n\r\n"
        << profile << "\r\n; vsuite virtual test controller\r\n"
        << "TriggerButton=1\r\nTopButton=0\r\nLeftStickDeadZone=banana\r\n\r\n";
    script("id 4369 8738\naxis 1 -32768\nbutton 1 1\n");
    const RunResult r = mousedrv({"load", "--source", virtual_source()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("mousedrv: warning: mousedrv.ini: " + profile +
                         " \"LeftStickDeadZone=banana\" is not a percentage from 0 to 90"),
              std::string::npos)
        << r.err;

    auto status = [&] { return status_line("reading: "); };
    auto section = [&] { return status_line("source section: "); };
    std::string seen;
    // The profile replaces [HostJoystick] whole: the pitch is not inverted.
    EXPECT_TRUE(
        eventually(status, "reading: x=0 y=0 z=0 pitch=-6000 roll=0 yaw=0 buttons=0x0004", &seen))
        << seen;
    EXPECT_EQ(section(), "source section: " + profile);

    script("unplugged\n");
    EXPECT_TRUE(eventually(section, "", &seen)) << seen;
    // Another controller plugged in has no profile: [HostJoystick] maps it.
    script("id 13107 17476\naxis 1 -32768\nbutton 1 1\n");
    EXPECT_TRUE(
        eventually(status, "reading: x=0 y=0 z=0 pitch=6000 roll=0 yaw=0 buttons=0x0001", &seen))
        << seen;
    EXPECT_EQ(section(), "source section: [HostJoystick]");
    // And the first one, in its place at once, its profile again.
    script("id 4369 8738\naxis 1 -32768\nbutton 1 1\n");
    EXPECT_TRUE(
        eventually(status, "reading: x=0 y=0 z=0 pitch=-6000 roll=0 yaw=0 buttons=0x0004", &seen))
        << seen;
    EXPECT_EQ(section(), "source section: " + profile);
}

}  // namespace
}  // namespace joystick_test
