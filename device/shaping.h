// Shaping of raw device readings into game-sized values: button edges, stick
// axes with dead zone, proportional band, full band and fast flick, and the
// spinner's turn table. Plain records and pure functions; every value is a
// signed 16-bit word unless its type says otherwise, every division truncates
// toward zero, and results that do not fit are cut to their low 16 bits.
#pragma once

#include <array>
#include <cstdint>

namespace device {

enum class EdgeState : std::uint8_t { idle = 0, pressed = 1, held = 2, released = 3 };

// Advances one button's state by one handler call. Pressed and Released each
// last exactly one call.
void step_edge(EdgeState& state, bool pressed);

// The parameters and the memory of one stick axis. Speeds and zones are in
// 64ths of a raw count.
struct AxisShaper {
    std::int16_t dead_zone = 0;
    std::int16_t full_zone = 0;
    std::int16_t fast_threshold = 0;
    std::int16_t no_speed = 0;
    std::int16_t medium_speed = 0;
    std::int16_t fast_speed = 0;
    std::int16_t previous_input = 0;
    std::int16_t previous_delta = 0;
};

// Speed for raw reading `a`; the sign is opposite to the reading's.
std::int16_t shape_axis(AxisShaper& shaper, std::int16_t a, bool fast);

constexpr std::int32_t fixed_one = 0x10000;

// Memoryless fixed-point variant (0x10000 = 1.0); a run value of exactly 1.0
// scales the result to five eighths.
std::int32_t shape_axis_fixed(std::int16_t a, std::int16_t dead_zone, std::int16_t full_zone,
                              std::int32_t run);

// The spinner's turn table and the flag that switches its scaling on.
struct TurnTable {
    std::array<std::int16_t, 20> yaw{};
    std::int16_t scale_yaw = 0;
};

std::int16_t turn_from_table(const TurnTable& table, std::int16_t a);
// Scales by the throttle `z` in eighths (-8192 gives one eighth, 6144 and up
// leave the table value as it is).
std::int16_t scale_turn_by_throttle(const TurnTable& table, std::int16_t a, std::int16_t z);
// Scales by a speed setting of 1 to 8 eighths.
std::int16_t scale_turn_by_speed(const TurnTable& table, std::int16_t a, std::int16_t speed);

}  // namespace device
