// The test stick: see virtual_test_stick.h.
#include "platform/joystick/virtual_test_stick.h"

#include <SDL.h>

#include <array>
#include <fstream>
#include <sstream>

#include "platform/joystick/host_joystick.h"

namespace platform::joystick {
namespace {

SDL_Joystick* as_sdl(void* joystick) {
    return static_cast<SDL_Joystick*>(joystick);
}

// A file that cannot be opened reads as empty text, which follow_script takes as a stick plugged
// in and at rest.
std::string file_text(const std::string& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// A gamepad's triggers rest at their lowest value, as real ones do.
std::int16_t rest_value(Layout layout, int axis) {
    return layout != Layout::flight_stick && (axis == VirtualTestStick::left_trigger_axis ||
                                              axis == VirtualTestStick::right_trigger_axis)
               ? -32768
               : 0;
}

}  // namespace

// On failure the SDL error is copied before the stick is destroyed, and that destruction detaches
// nothing because plug() left it unplugged.
std::unique_ptr<VirtualTestStick> VirtualTestStick::attach(Layout layout, std::string& error) {
    std::unique_ptr<VirtualTestStick> stick(new VirtualTestStick(layout));
    if (!stick->plug()) {
        error = std::string("cannot attach a virtual controller: ") + SDL_GetError();
        return nullptr;
    }
    return stick;
}

VirtualTestStick::~VirtualTestStick() {
    unplug();
}

// Attaches the virtual device, then opens it, since values can only be set through an open
// joystick. Does nothing when already plugged in, and takes the device away again if opening
// fails, so joystick_ is non-null only after both steps succeeded.
bool VirtualTestStick::plug() {
    if (plugged())
        return true;
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = layout_ != Layout::flight_stick ? SDL_JOYSTICK_TYPE_GAMECONTROLLER
                                                : SDL_JOYSTICK_TYPE_FLIGHT_STICK;
    desc.naxes = axis_count;
    desc.nbuttons = button_count;
    desc.nhats = hat_count;
    desc.name = virtual_test_stick_name;
    desc.vendor_id = id_.vendor;
    desc.product_id = id_.product;
    device_index_ = SDL_JoystickAttachVirtualEx(&desc);
    if (device_index_ < 0)
        return false;
    joystick_ = SDL_JoystickOpen(device_index_);
    if (joystick_ == nullptr) {
        SDL_JoystickDetachVirtual(device_index_);
        device_index_ = -1;
        return false;
    }
    // Must follow the assignment of joystick_, as set_axis ignores calls while unplugged.
    for (int axis = 0; axis < axis_count; ++axis) set_axis(axis, rest_value(layout_, axis));
    return true;
}

// The instance ID is read before closing, while the handle is still valid, and then used to find
// the device's current index. Calling this on an unplugged stick is harmless, which the destructor
// and set_id rely on.
void VirtualTestStick::unplug() {
    if (!plugged())
        return;
    // The index may have moved since attaching, when other controllers left.
    const SDL_JoystickID instance = SDL_JoystickInstanceID(as_sdl(joystick_));
    SDL_JoystickClose(as_sdl(joystick_));
    joystick_ = nullptr;
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (SDL_JoystickGetDeviceInstanceID(i) == instance) {
            SDL_JoystickDetachVirtual(i);
            break;
        }
    }
    device_index_ = -1;
}

std::string VirtualTestStick::guid() const {
    if (!plugged())
        return "";
    return guid_for_mappings(SDL_JoystickGetGUID(as_sdl(joystick_)).data);
}

// SDL takes the vendor and product numbers at attach, so a change means detaching and attaching
// again, which also returns the inputs to rest. An unplugged stick just stores the id for its next
// plug() and reports success.
bool VirtualTestStick::set_id(TestStickId id) {
    if (id == id_)
        return true;
    const bool was_plugged = plugged();
    unplug();
    id_ = id;
    return !was_plugged || plug();
}

bool VirtualTestStick::plugged() const {
    return joystick_ != nullptr;
}

void VirtualTestStick::set_axis(int axis, std::int16_t value) {
    if (!plugged())
        return;
    SDL_JoystickSetVirtualAxis(as_sdl(joystick_), axis, value);
}

void VirtualTestStick::set_button(int button, bool pressed) {
    if (plugged())
        SDL_JoystickSetVirtualButton(as_sdl(joystick_), button, pressed ? 1 : 0);
}

void VirtualTestStick::set_hat(int hat, std::uint8_t sdl_hat_bits) {
    if (plugged())
        SDL_JoystickSetVirtualHat(as_sdl(joystick_), hat, sdl_hat_bits);
}

// The first "layout" word followed by a value decides; a missing file, no such word or any value
// but "gamepad" gives a flight stick.
Layout VirtualTestStick::script_layout(const std::string& path) {
    std::istringstream lines(file_text(path));
    std::string word, value;
    while (lines >> word)
        if (word == "layout" && lines >> value)
            return value == "gamepad" ? Layout::gamepad : Layout::flight_stick;
    return Layout::flight_stick;
}

// Parses the whole script into local arrays that start at rest, then applies them in one go. An
// input whose line was removed therefore goes back to rest instead of keeping its last value.
void VirtualTestStick::follow_script(const std::string& path) {
    const std::string text = file_text(path);
    // script_read_ lets the first call through even for an empty script, whose text equals the
    // initial script_text_.
    if (script_read_ && text == script_text_)
        return;
    script_read_ = true;
    script_text_ = text;
    std::array<std::int16_t, axis_count> axes{};
    for (int i = 0; i < axis_count; ++i) axes[static_cast<std::size_t>(i)] = rest_value(layout_, i);
    std::array<bool, button_count> buttons{};
    std::array<std::uint8_t, hat_count> hats{};
    bool unplugged = false;
    TestStickId id;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string item;
        int n = -1;
        int value = 0;
        words >> item;
        if (item == "unplugged") {
            unplugged = true;
        } else if (words >> n >> value) {
            if (item == "id" && n >= 0 && n <= 0xFFFF && value >= 0 && value <= 0xFFFF)
                id = {static_cast<std::uint16_t>(n), static_cast<std::uint16_t>(value)};
            else if (item == "axis" && n >= 0 && n < axis_count)
                axes[static_cast<std::size_t>(n)] = static_cast<std::int16_t>(value);
            else if (item == "button" && n >= 0 && n < button_count)
                buttons[static_cast<std::size_t>(n)] = value != 0;
            else if (item == "hat" && n >= 0 && n < hat_count)
                hats[static_cast<std::size_t>(n)] = static_cast<std::uint8_t>(value);
        }
    }
    // The id is stored directly after unplugging, so a later script without "unplugged" brings the
    // stick back through plug() below. Axis and button lines in this script have no effect.
    if (unplugged) {
        unplug();
        id_ = id;
        return;
    }
    // The id comes first because changing it replaces the device and would lose values set
    // earlier. plug() then matters only for a stick that was out; for one already in it returns at
    // once.
    set_id(id);
    plug();
    for (int i = 0; i < axis_count; ++i) set_axis(i, axes[static_cast<std::size_t>(i)]);
    for (int i = 0; i < button_count; ++i) set_button(i, buttons[static_cast<std::size_t>(i)]);
    for (int i = 0; i < hat_count; ++i) set_hat(i, hats[static_cast<std::size_t>(i)]);
}

}  // namespace platform::joystick
