// How a controller's raw inputs (axes, buttons, hats) become the driver's
// seven-word reading, as both drivers build it: the host's joystick source
// over SDL's controllers and MOUSEDRV's over the PC gameport. The mapping
// is a plain record of fixed arrays, made once from the defaults and the
// settings file's keys (controller_mapping_keys.h), and evaluated without
// allocating anything, so that a resident driver can evaluate it inside its
// interrupt handler.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "base/driver_protocol.h"

namespace platform::mousedrv {

// The words an axis feeds: every word of the reading before the buttons, each
// with its AxisMap at index axis_index(word) of ControllerMapping::axes.
constexpr std::size_t axis_word_count = 6;
static_assert(static_cast<std::size_t>(base::driver::ReadingWord::buttons) == axis_word_count);
constexpr std::size_t axis_index(base::driver::ReadingWord word) {
    return static_cast<std::size_t>(word);
}
// The axis words' names in the mapping's keys (XAxis, PitchInvert ...), by axis_index.
inline constexpr std::array<const char*, axis_word_count> axis_key_names = {"X",     "Y",    "Z",
                                                                            "Pitch", "Roll", "Yaw"};

// The highest axis, button and hat number a key takes.
constexpr int max_input_number = 255;
constexpr int max_dead_zone_percent = 90;
// An axis's travel either way, as SDL gives it; a trigger at rest.
constexpr std::int32_t axis_full = 32767;
constexpr std::int16_t trigger_rest = -32768;

// One reading word fed by one axis, or by the difference of two trigger axes
// (`axis` pushes up, `minus_axis` pushes down; both rest at -32768).
struct AxisMap {
    int axis = -1;  // -1: the word stays 0
    int minus_axis = -1;
    bool named = false;              // both numbers are named inputs, not raw axes
    bool negate = false;             // after the natural direction and any inversion
    int dead_zone_percent = 0;       // of the axis's half travel, around its centre
    std::int16_t low = 0, high = 0;  // the word at full deflection either way
};

struct ButtonMap {
    const char* key = "";  // its key in the settings file
    std::uint16_t bit = 0;
    int button = -1;     // -1: never pressed
    bool named = false;  // `button` is a named input
};

// The buttons a device maps, at most eight (the Gyrox 2's), in a fixed array.
class ButtonMaps {
  public:
    static constexpr std::size_t capacity = 8;
    constexpr ButtonMaps() = default;
    constexpr void push_back(const ButtonMap& button) {
        if (count_ < capacity)
            buttons_[count_++] = button;
    }
    constexpr std::size_t size() const { return count_; }
    constexpr ButtonMap* begin() { return buttons_.data(); }
    constexpr ButtonMap* end() { return buttons_.data() + count_; }
    constexpr const ButtonMap* begin() const { return buttons_.data(); }
    constexpr const ButtonMap* end() const { return buttons_.data() + count_; }

  private:
    std::array<ButtonMap, capacity> buttons_{};
    std::size_t count_ = 0;
};

struct ControllerMapping {
    std::array<AxisMap, axis_word_count> axes{};
    int hat = 0;        // -1: no hat; only the Vorlan Striker has hat bits
    bool dpad = false;  // the hat bits come from the named D-pad instead
    ButtonMaps buttons;
};

// A controller's state as the mapping reads it, whatever keeps it.
class ControllerInputs {
  public:
    // Axis `number` (a named input when `named`), -32768 to 32767; `absent`
    // for one the controller does not have.
    virtual std::int32_t axis(bool named, int number, std::int32_t absent) const = 0;
    virtual bool button(bool named, int number) const = 0;
    // Hat `number` as SDL's hat bits (1 up, 2 right, 4 down, 8 left); the
    // named D-pad's for `dpad`; 0 for one the controller does not have.
    virtual std::uint8_t hat(bool dpad, int number) const = 0;

  protected:
    ~ControllerInputs() = default;
};

// The axis (or trigger pair) a word reads, as travel from -32767 to 32767
// in the word's direction.
std::int32_t axis_travel(const ControllerInputs& inputs, const AxisMap& map);

// The word's value at full deflection the way `travel` goes.
std::int32_t word_extent(std::int32_t travel, const AxisMap& map);

// The word for one axis's travel along a straight line: 0 inside its dead
// zone, from there up to full deflection at `outer_dead_zone_percent` of the
// travel.
std::int16_t linear_word(std::int32_t travel, const AxisMap& map, int outer_dead_zone_percent);

// The buttons word: the hat's bits and each mapped button's.
std::uint16_t button_word(const ControllerInputs& inputs, const ControllerMapping& mapping);

// The reading with every word on a straight line to full deflection.
base::driver::Reading linear_reading(const ControllerInputs& inputs,
                                     const ControllerMapping& mapping);

}  // namespace platform::mousedrv
