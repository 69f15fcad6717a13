// The source's wait on a controller's device file, with a FIFO standing in
// for /dev/input/event*: what arrives is read away (the source's copy of
// the events is not SDL's), and a device that fails is let go, so that the
// wait never spins on it.
#include "platform/joystick/source_wait.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/common/temp_dir.h"

namespace platform::joystick {
namespace {

TEST(SourceWait, TheDevicesInputIsReadAwayAndAFailedDeviceIsLetGo) {
    TempDir dir;
    const std::string device = (dir.path() / "event0").string();
    ASSERT_EQ(::mkfifo(device.c_str(), 0600), 0);
    SourceWait wait;
    wait.follow_device(device);
    ASSERT_TRUE(wait.following_device());
    const int writer = ::open(device.c_str(), O_WRONLY | O_NONBLOCK);
    ASSERT_GE(writer, 0);
    ASSERT_EQ(::write(writer, "events", 6), 6);

    wait.wait(false);
    int left = -1;
    ASSERT_EQ(::ioctl(writer, FIONREAD, &left), 0);
    EXPECT_EQ(left, 0);
    EXPECT_TRUE(wait.following_device());

    ::close(writer);  // as an unplugged controller's file fails
    wait.wait(false);
    EXPECT_FALSE(wait.following_device());
    // The same path again is not reopened; another one is.
    wait.follow_device(device);
    EXPECT_FALSE(wait.following_device());
    wait.follow_device("");
    wait.follow_device(device);
    EXPECT_TRUE(wait.following_device());
}

TEST(SourceWait, TheWaitModeComesFromTheEnvironment) {
    const struct {
        const char* value;  // nullptr: unset
        WaitMode mode;
    } rows[] = {{nullptr, WaitMode::events},
                {"poll", WaitMode::poll},
                {"events", WaitMode::events},
                {"POLL", WaitMode::events},
                {"", WaitMode::events}};
    for (const auto& row : rows) {
        if (row.value != nullptr) {
            ::setenv("VSDOS_JOYSTICK_WAIT", row.value, 1);
        } else {
            ::unsetenv("VSDOS_JOYSTICK_WAIT");
        }
        EXPECT_EQ(source_wait_mode(), row.mode) << (row.value != nullptr ? row.value : "unset");
    }
    ::unsetenv("VSDOS_JOYSTICK_WAIT");
}

}  // namespace
}  // namespace platform::joystick
