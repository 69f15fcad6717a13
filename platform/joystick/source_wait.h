// How the resident source waits between two readings: blocked on what can
// change the reading (the followed controller's device file, arrivals under
// /dev/input, the test stick's script, a stop signal) rather than waking at
// a fixed period. VSDOS_JOYSTICK_WAIT=poll keeps the fixed period instead,
// to compare the two.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "platform/unique_fd.h"

namespace platform::joystick {

enum class WaitMode { events, poll };
WaitMode source_wait_mode();

class SourceWait {
  public:
    // Also wakes for the stop signals once catch_termination_signals ran.
    SourceWait();
    SourceWait(const SourceWait&) = delete;
    SourceWait& operator=(const SourceWait&) = delete;

    // Device nodes arriving, leaving or changing access under `dir`: after
    // one, SDL is given a while of short waits to take the change in.
    void watch_devices(const std::string& dir);
    // A file written, replaced or removed (the test stick's script).
    void watch_file(const std::string& path);
    // The followed controller's device file, "" while there is none;
    // reopened when it changes.
    void follow_device(const std::string& path);
    // Whether the followed controller's file is open to wait on.
    bool following_device() const { return static_cast<bool>(device_); }

    // Waits until something watched is ready or a timeout passes: the source
    // period when `period_needed` (a controller with no file to wait on),
    // short ones while SDL settles a device change, otherwise the check of
    // the driver (reset or removed machines send no signal).
    void wait(bool period_needed);

  private:
    int timeout_ms(bool period_needed) const;
    void take_directory_events();
    void drain_device();

    UniqueFd notify_;
    int devices_watch_ = -1;
    int file_watch_ = -1;
    std::string device_path_;
    UniqueFd device_;
    std::chrono::steady_clock::time_point settle_until_{};
};

}  // namespace platform::joystick
