#include "platform/joystick/source_wait.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string_view>

#include "platform/joystick/joystick_source.h"
#include "platform/joystick/stop_signals.h"

namespace platform::joystick {
namespace {

// With nothing to report, the source still looks at the driver this often:
// a machine reset or removed tells it nothing.
constexpr int driver_check_ms = 500;
// After a device node comes or goes, SDL's own detection (udev, inotify or
// its rescans) may follow a little later: short waits for a while.
constexpr int settle_wait_ms = 20;
constexpr auto settle_time = std::chrono::seconds(2);

constexpr std::uint32_t device_events =
    IN_CREATE | IN_DELETE | IN_ATTRIB | IN_MOVED_TO | IN_MOVED_FROM;
constexpr std::uint32_t file_events =
    IN_CLOSE_WRITE | IN_MODIFY | IN_MOVED_TO | IN_CREATE | IN_DELETE | IN_MOVED_FROM;

// Reads a nonblocking descriptor empty; false when it has failed for good.
bool drain(int fd, char* buffer, std::size_t size, std::size_t& got) {
    got = 0;
    for (int round = 0; round < 64; ++round) {
        const ssize_t n = read(fd, buffer, size);
        if (n > 0) {
            got = static_cast<std::size_t>(n);
            continue;
        }
        return n < 0 && (errno == EAGAIN || errno == EINTR);
    }
    return true;
}

}  // namespace

WaitMode source_wait_mode() {
    const char* mode = std::getenv("VSDOS_JOYSTICK_WAIT");
    return mode != nullptr && std::string_view(mode) == "poll" ? WaitMode::poll : WaitMode::events;
}

SourceWait::SourceWait() : notify_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {}

void SourceWait::watch_devices(const std::string& dir) {
    if (notify_)
        devices_watch_ = inotify_add_watch(notify_.get(), dir.c_str(), device_events);
}

void SourceWait::watch_file(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    const std::string dir = slash == std::string::npos ? "."
                            : slash == 0               ? "/"
                                                       : path.substr(0, slash);
    if (notify_)
        file_watch_ = inotify_add_watch(notify_.get(), dir.c_str(), file_events);
}

void SourceWait::follow_device(const std::string& path) {
    if (path == device_path_)
        return;
    device_path_ = path;
    device_.reset();
    if (!path.empty())
        device_.reset(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
}

int SourceWait::timeout_ms(bool period_needed) const {
    if (period_needed)
        return source_period_ms;
    if (std::chrono::steady_clock::now() < settle_until_)
        return settle_wait_ms;
    return driver_check_ms;
}

void SourceWait::take_directory_events() {
    alignas(inotify_event) char buffer[4096];
    for (int round = 0; round < 64; ++round) {
        const ssize_t n = read(notify_.get(), buffer, sizeof buffer);
        if (n <= 0)
            return;
        for (ssize_t at = 0; at + static_cast<ssize_t>(sizeof(inotify_event)) <= n;) {
            inotify_event event;
            std::memcpy(&event, buffer + at, sizeof event);
            if (event.wd == devices_watch_)
                settle_until_ = std::chrono::steady_clock::now() + settle_time;
            at += static_cast<ssize_t>(sizeof(inotify_event) + event.len);
        }
    }
}

// The followed controller's events go to SDL's own descriptor as well; this
// one's copies are only read away. A failed device (unplugged) is closed,
// and SDL given time to notice its departure.
void SourceWait::drain_device() {
    char buffer[1024];
    std::size_t got = 0;
    if (drain(device_.get(), buffer, sizeof buffer, got))
        return;
    device_.reset();
    settle_until_ = std::chrono::steady_clock::now() + settle_time;
}

void SourceWait::wait(bool period_needed) {
    pollfd fds[3] = {
        {termination_wake_fd(), POLLIN, 0}, {notify_.get(), POLLIN, 0}, {device_.get(), POLLIN, 0}};
    if (poll(fds, 3, timeout_ms(period_needed)) <= 0)
        return;
    if ((fds[1].revents & POLLIN) != 0)
        take_directory_events();
    if (fds[2].revents != 0)
        drain_device();
}

}  // namespace platform::joystick
