// The host's game controllers through SDL's joystick subsystem (no window):
// listing them, and following one across unplugging and plugging in.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/joystick/joystick_mapping.h"

namespace platform::joystick {

struct ControllerInfo {
    int index = 0;
    std::string name;
    int axes = 0, buttons = 0, hats = 0;
    Layout layout = Layout::flight_stick;
    std::string guid;  // SDL's, as SDL_GAMECONTROLLERCONFIG lines name it
};

// SDL's GUID as 32 hexadecimal digits, with its bytes 2 and 3 (a checksum
// of the name) zeroed: a mapping line with that GUID matches the controller
// whatever the checksum, while SDL looks some GUIDs with it up in vain.
std::string guid_for_mappings(const std::uint8_t (&guid)[16]);

// Starts SDL's joystick subsystem for as long as it lives (nested uses share
// it). Without a controller connected, SDL still starts.
class JoystickSubsystem {
  public:
    static std::unique_ptr<JoystickSubsystem> start(std::string& error);
    ~JoystickSubsystem();
    JoystickSubsystem(const JoystickSubsystem&) = delete;
    JoystickSubsystem& operator=(const JoystickSubsystem&) = delete;

    std::vector<ControllerInfo> controllers() const;

  private:
    JoystickSubsystem() = default;
};

// A selector chooses a controller: "" the first one, digits the one with that
// index, anything else the first whose name contains it (ignoring case).
bool selector_matches(std::string_view selector, int index, std::string_view name);

// Gives the section of mousedrv.ini for the `instance`th connected
// controller with `guid` (read_controller_section, or a test's own).
class SectionChooser {
  public:
    using Choose = std::function<ControllerSection(std::string_view guid, int instance)>;
    explicit SectionChooser(Choose choose) : choose_(std::move(choose)) {}
    ControllerSection operator()(std::string_view guid, int instance) const {
        return choose_(guid, instance);
    }

  private:
    Choose choose_;
};

// Follows the first controller the selector matches. While none is
// connected the reading is neutral; a controller that returns (or another
// that matches) is opened on its arrival, with the section chosen for it.
class ControllerReader {
  public:
    // Needs a started JoystickSubsystem for its whole life. With a section,
    // every controller is mapped by it.
    ControllerReader(std::string selector, Device device, Section section);
    ControllerReader(std::string selector, Device device, SectionChooser choose);
    ~ControllerReader();
    ControllerReader(const ControllerReader&) = delete;
    ControllerReader& operator=(const ControllerReader&) = delete;

    // Waits `wait_ms` (0: not at all), then handles the controllers'
    // arrivals and departures and gives the reading.
    base::driver::Reading poll(int wait_ms);
    bool connected() const;
    const std::string& name() const;  // "" while none is connected
    // The connected controller's device file (/dev/input/event*), as SDL
    // opened it; "" while none is connected or when it has none (a virtual one).
    std::string device_path() const;
    Layout layout() const;  // of the controller last opened
    // The header of the section the connected controller is mapped by; ""
    // while none is connected.
    const std::string& section_header() const;
    // What the last poll read; empty while none is connected.
    const RawState& state() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform::joystick
