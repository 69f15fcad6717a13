// The guided mapping of `mousedrv map`: the device's controls one at a time,
// each bound to the input the player moves on the controller, and the
// profile keys that come of it. Pure over the controller's raw states and
// the time, so that a walk is tested without SDL or a terminal.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/joystick/joystick_mapping.h"

namespace platform::joystick {

// What the player asks for at the keyboard.
enum class WalkKey { none, skip, back, quit };
// 's' skips the control, 'b' (or Backspace) goes back one, 'q' stops; any case.
WalkKey walk_key(char typed);

enum class StepKind : std::uint8_t { axis, hat, button };

// One control of the device to bind.
struct WalkStep {
    StepKind kind = StepKind::axis;
    base::driver::ReadingWord word = base::driver::ReadingWord::x;  // axis
    int wanted_sign = 1;        // axis: the word's sign in the direction asked
    std::uint8_t hat_bits = 0;  // hat: SDL's bits of the direction asked
    std::uint16_t bit = 0;      // button: its bit of the reading
    const char* title = "";
    const char* request = "";  // what to do, after the title
};

// The device's controls in the order the walk asks for them.
std::span<const WalkStep> walk_steps(Device device);

class MappingWalk {
  public:
    // How long the controller stays still before a step takes where each of
    // its inputs rests: an input binds by moving from there.
    static constexpr std::int64_t settle_ms = 200;
    // An axis binds once it has moved half its travel from where it rested,
    // and counts as let go within a quarter of it.
    static constexpr std::int32_t bind_travel = 16384, release_travel = 8192;
    // An axis resting this far out rests at an end, as a trigger does.
    static constexpr std::int32_t end_rest = 24576;

    // `layout`: the controller's, which the profile's directions are made for.
    MappingWalk(Device device, Layout layout);

    // One look at the controller at `now_ms`, with the key typed since the
    // last; gives the lines to show the player (a step's request once the
    // controller has settled, what was bound, hints).
    std::vector<std::string> update(const RawState& state, std::int64_t now_ms, WalkKey key);
    bool finished() const { return step_ >= steps_.size(); }
    bool stopped() const { return stopped_; }
    // The keys for the controls bound, in the walk's order: each axis with its
    // Invert (and MinusAxis for the throttle or a trigger pair), the hat,
    // the buttons; a skipped control has none and keeps its default.
    Section keys() const;

  private:
    enum class Phase { settling, waiting, releasing };
    enum class Part { first, other_way };  // other_way: a trigger pair's second trigger
    struct Binding {
        bool bound = false;
        int input = -1;  // the axis, hat or button
        int minus_axis = -1;
        std::uint8_t hat_bits = 0;
        RawState moved;  // an axis step's state as it bound
    };

    void take_key(WalkKey key, std::vector<std::string>& lines);
    void settle(const RawState& state, std::int64_t now_ms, std::vector<std::string>& lines);
    void look_for_input(const RawState& state, std::vector<std::string>& lines);
    void bind_axis(const RawState& state, int axis, std::vector<std::string>& lines);
    bool released(const RawState& state) const;
    void go_to(std::size_t step, Part part);
    std::string request_line() const;
    std::string taken_by(StepKind kind, int input) const;
    void hint(const std::string& text, std::vector<std::string>& lines);
    bool inverted(std::size_t step) const;

    Device device_;
    Layout layout_;
    std::span<const WalkStep> steps_;
    std::vector<Binding> bindings_;
    std::size_t step_ = 0;
    Part part_ = Part::first;
    Phase phase_ = Phase::settling;
    std::size_t next_step_ = 0;  // where a release leads
    Part next_part_ = Part::first;
    int released_input_ = -1;  // the input bound, until it is let go
    WalkKey pending_ = WalkKey::none;
    RawState last_, start_;
    bool seen_ = false;
    std::int64_t still_since_ms_ = 0;
    bool hinted_ = false;
    bool stopped_ = false;
};

}  // namespace platform::joystick
