// The test stick: a virtual controller (SDL's virtual joystick) that takes
// the controller path without hardware, for the tests and for a player
// without a gamepad. A virtual joystick exists only in the process that
// attached it, so the resident source attaches one itself for
// `--source virtual-test:SCRIPT` and drives it from SCRIPT.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/joystick/joystick_mapping.h"

namespace platform::joystick {

constexpr const char* virtual_test_stick_name = "vsuite virtual test controller";

// The USB vendor and product numbers it reports, which its GUID is made of:
// test sticks with different ones are different controllers to a profile.
struct TestStickId {
    std::uint16_t vendor = 0, product = 0;
    friend bool operator==(const TestStickId&, const TestStickId&) = default;
};

// As a gamepad it is a game controller to SDL, which maps it by its own
// rule for virtual controllers unless SDL_GAMECONTROLLERCONFIG (or the file
// SDL_GAMECONTROLLERCONFIG_FILE names) has a line for its GUID: the sticks
// are axes 0 and 1 (left) and 2 and 3 (right), the triggers axes 4 and 5,
// buttons 0 to 14 in SDL's order (A, B, X, Y, Back, Guide, Start, the two
// stick clicks, the shoulders, then the D-pad up, down, left, right).
class VirtualTestStick {
  public:
    static constexpr int axis_count = 6, button_count = 15, hat_count = 1;
    static constexpr int left_trigger_axis = 4, right_trigger_axis = 5;

    // Needs a started JoystickSubsystem. Attaches the controller at once.
    static std::unique_ptr<VirtualTestStick> attach(Layout layout, std::string& error);
    ~VirtualTestStick();
    VirtualTestStick(const VirtualTestStick&) = delete;
    VirtualTestStick& operator=(const VirtualTestStick&) = delete;

    // Values reach readers with their next poll; plugging in again starts
    // from rest (axes 0, a gamepad's triggers 2 and 5 at -32768).
    void set_axis(int axis, std::int16_t value);
    void set_button(int button, bool pressed);
    void set_hat(int hat, std::uint8_t sdl_hat_bits);
    void unplug();
    bool plug();
    bool plugged() const;
    std::string guid() const;  // as guid_for_mappings gives it, while plugged
    // A new id pulls the controller out and plugs in one with that id.
    bool set_id(TestStickId id);

    // Script: the whole state, one item a line; what is not named rests:
    //   layout stick|gamepad   (at attach only)
    //   axis N VALUE | button N 0|1 | hat N SDL-HAT-BITS | unplugged
    //   id VENDOR PRODUCT      (decimal; 0 0 when not named)
    // Applies the file when its text has changed since the last call.
    void follow_script(const std::string& path);
    static Layout script_layout(const std::string& path);

  private:
    explicit VirtualTestStick(Layout layout) : layout_(layout) {}
    Layout layout_;
    TestStickId id_;
    int device_index_ = -1;
    void* joystick_ = nullptr;  // SDL_Joystick* while plugged
    std::string script_text_;
    bool script_read_ = false;
};

}  // namespace platform::joystick
