// The control blocks' shapes as the games know them: for each family the
// block's size and a table of its fields (offset, width, meaning), the
// vector number's place among them. The launchers' handlers fill the blocks,
// the game stand-in and the game ports' library read them; all take the
// offsets from here. Every value is little-endian. A byte no field names is
// one the launchers never write but for the zeros they start with.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace base::control_block {

// A field's meaning is the comment beside it, so that the DOS programs
// carry no text of it.
struct Field {
    std::uint16_t at = 0;
    std::uint16_t width_bytes = 0;  // 0: the field is not in the block

    constexpr std::size_t end() const { return std::size_t{at} + width_bytes; }
    // The offset of the last byte, for a range cleared or filled whole.
    constexpr std::size_t last() const { return end() - 1; }
};

struct Layout {
    std::size_t size_bytes = 0;
    Field vector{};  // width 4, 2, or 0: not in the block (on the command line)
};

// Each family's namespace names its fields and lists them all, the vector's
// too, by offset in `fields`; `<family>_layout` below gives its size.

// DOOM, DOOM II: the vector, then the game's tic command.
namespace doom {
inline constexpr Field vector{0, 4};    // vector number, written at installation
inline constexpr Field forward{4, 1};   // forward move, signed
inline constexpr Field side{5, 1};      // side move, signed
inline constexpr Field turn{6, 2};      // turn, signed; 0x8000 is a half turn
inline constexpr Field chat{10, 1};     // chat character, always 0
inline constexpr Field buttons{11, 1};  // 0x01 attack, 0x02 use, 0x04 change weapon, 0x38 its slot
inline constexpr std::array fields{vector, forward, side, turn, chat, buttons};
}  // namespace doom

// Heretic, Hexen.
namespace heretic {
inline constexpr Field vector{0, 2};   // vector number, written at installation
inline constexpr Field forward{2, 1};  // forward move, signed
inline constexpr Field side{3, 1};     // side move, signed
inline constexpr Field turn{4, 2};     // turn, signed
inline constexpr Field look{8, 1};     // look pitch, -110 to 90
inline constexpr Field flags{10, 2};   // button flags
inline constexpr std::array fields{vector, forward, side, turn, look, flags};
}  // namespace heretic

// Dark Forces: fixed-point values, 0x10000 = 1.0.
namespace dark {
inline constexpr Field marker{0, 2};                  // 2, prefilled
inline constexpr Field vector{8, 4};                  // vector number, written at installation
inline constexpr Field name_address{12, 4};           // linear address of the device's name
inline constexpr Field one_at_36{36, 4};              // 1.0, prefilled
inline constexpr Field turn_accumulator{64, 2};       // turn accumulator, signed 16-bit
inline constexpr Field one_at_216{216, 4};            // 1.0, prefilled
inline constexpr Field forward{236, 4};               // forward
inline constexpr Field halved_while_running{240, 4};  // the game's; halved each call while running
inline constexpr Field side{244, 4};                  // side
inline constexpr Field look{248, 4};                  // look: -1.0, 0 or 1.0
inline constexpr Field run{256, 4};                   // run: 0 or 1.0
inline constexpr Field fire{264, 4};                  // button: fire
inline constexpr Field cleared_only{268, 4};          // button, only ever cleared
inline constexpr Field button_272{272, 4};            // button
inline constexpr Field button_276{276, 4};            // button
inline constexpr Field button_280{280, 4};            // button
inline constexpr Field button_288{288, 4};            // button
inline constexpr std::array fields{
    marker,     vector,    name_address,         one_at_36,  turn_accumulator,
    one_at_216, forward,   halved_while_running, side,       look,
    run,        fire,      cleared_only,         button_272, button_276,
    button_280, button_288};
// The buttons as the game stand-in reports them, bit i for entry i.
inline constexpr std::array buttons{fire,       cleared_only, button_272,
                                    button_276, button_280,   button_288};
}  // namespace dark

// Duke Nukem 3D, Blood and the other Build-engine games.
namespace build {
inline constexpr Field marker{0, 2};          // 0xDEAD, prefilled
inline constexpr Field vector{2, 2};          // vector number, written at installation
inline constexpr Field side{4, 4};            // axis 0: side, signed
inline constexpr Field forward{8, 4};         // axis 1: forward, signed
inline constexpr Field turn{12, 4};           // axis 2: turn, signed
inline constexpr Field button_bits{28, 4};    // button bits, bit i = button i
inline constexpr Field button_map{32, 64};    // two game functions per button; 0x7F none
inline constexpr Field analog_map{96, 6};     // the game function of each axis; 0x7F none
inline constexpr Field command{102, 2};       // command word, written by the game; 1 asks for input
inline constexpr Field digital_map{104, 12};  // two game functions per digital axis; 0x7F none
inline constexpr std::array fields{marker,      vector,     side,       forward, turn,
                                   button_bits, button_map, analog_map, command, digital_map};
}  // namespace build

// Quake: IEEE 754 single-precision floats. The view angles and the up move
// are the game's own, which it keeps in the block between calls.
namespace quake {
inline constexpr Field vector{0, 4};        // vector number, written at installation
inline constexpr Field name{4, 16};         // the device's name, zero-terminated
inline constexpr Field three{20, 4};        // 3, prefilled
inline constexpr Field eight{24, 4};        // 8, prefilled
inline constexpr Field pitch{32, 4};        // the game's view pitch
inline constexpr Field turn{36, 4};         // turn in degrees, accumulated (the game's view yaw)
inline constexpr Field roll{40, 4};         // the game's view roll; 0 on every Gyrox 2 call
inline constexpr Field forward{44, 4};      // forward, accumulated
inline constexpr Field side{48, 4};         // side, accumulated
inline constexpr Field up{52, 4};           // the game's up move
inline constexpr Field button_bits{56, 4};  // button bits
inline constexpr std::array fields{vector, name,    three, eight, pitch,      turn,
                                   roll,   forward, side,  up,    button_bits};
}  // namespace quake

// Descent II: six movement values and six button slots, a held and a
// changed byte each (slots 2 and 3 have no held byte). Its vector is on the
// game's command line.
namespace descent {
inline constexpr Field vector{0, 0};     // not in the block: on the command line
inline constexpr Field pitch{0, 4};      // pitch, signed
inline constexpr Field vertical{4, 4};   // vertical, signed
inline constexpr Field heading{8, 4};    // heading, signed
inline constexpr Field sideways{12, 4};  // sideways, signed
inline constexpr Field bank{16, 4};      // bank, signed
inline constexpr Field forward{20, 4};   // forward, signed
struct ButtonSlot {
    Field changed, held;
};
inline constexpr std::array<ButtonSlot, 6> slots{{
    {{26, 1}, {27, 1}},
    {{29, 1}, {28, 1}},
    {{30, 1}, {}},
    {{31, 1}, {}},
    {{24, 1}, {25, 1}},
    {{32, 1}, {33, 1}},
}};
inline constexpr std::array fields{
    pitch,         vertical,         heading,          sideways,         bank,
    forward,       slots[4].changed, slots[4].held,    slots[0].changed, slots[0].held,
    slots[1].held, slots[1].changed, slots[2].changed, slots[3].changed, slots[5].changed,
    slots[5].held};
}  // namespace descent

inline constexpr Layout doom_layout{12, doom::vector};
inline constexpr Layout heretic_layout{12, heretic::vector};
inline constexpr Layout dark_layout{308, dark::vector};
inline constexpr Layout build_layout{116, build::vector};
inline constexpr Layout quake_layout{60, quake::vector};
inline constexpr Layout descent_layout{152, descent::vector};

// The field's bytes in `block` as an unsigned little-endian number (fields
// of 1 to 4 bytes).
inline std::uint32_t unsigned_in(std::span<const std::uint8_t> block, const Field& field) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < field.width_bytes; ++i)
        value |= std::uint32_t{block[field.at + i]} << (8 * i);
    return value;
}

// The vector number `block` holds in the layout's place; 0 when the layout
// has none or the number is not a vector (above 255).
inline int vector_in(const Layout& layout, std::span<const std::uint8_t> block) {
    if (layout.vector.width_bytes == 0 || block.size() < layout.vector.end())
        return 0;
    const std::uint32_t value = unsigned_in(block, layout.vector);
    return value <= 255 ? static_cast<int>(value) : 0;
}

}  // namespace base::control_block
