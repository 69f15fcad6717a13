/*
 * Reads the probe's command line and plays the game's part around each interrupt call.
 * parse_arguments settles the game first and then reads that game's own switches for the block
 * address; the game's family decides the block's layout, where the vector is found and which
 * fields are shown. A GameSide lives across the tics: before_call writes the game's values into
 * the block, and after_call, once the interrupt has returned, turns the answer into a line of
 * text. For Quake, after_call also keeps the values that the next before_call writes back, so the
 * two must alternate on the same block.
 */
#include "tools/gameprobe/probe.h"

#include "base/control_blocks.h"

#include <bit>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <limits>

#include "base/text.h"

namespace gameprobe {

namespace {

using base::lower;

std::optional<Game> game_from_name(std::string_view name) {
    const Game game = base::games::find_game(name);
    if (game == Game::none)
        return std::nullopt;
    return game;
}

// A whole argument as a number: decimal, or hexadecimal after "0x".
template <typename T>
std::optional<T> parse_number(std::string_view text) {
    // The sign is taken off before the base is decided, so "-0x10" is read as 16 in base 16 and
    // then negated to -16.
    int base = 10;
    bool negative = false;
    if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    // Needs at least one character after the prefix. A bare "0x" stays in base 10, where reading
    // stops at the x and the test for leftover text refuses it.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    // Read in 64 bits and only then held against the limits of T, so 65536 is refused for a 16-bit
    // number instead of wrapping round to 0.
    std::int64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    // Refuses empty text, text with no digits, a value too large for 64 bits and anything left
    // over after the number.
    if (text.empty() || ec != std::errc{} || end != text.data() + text.size())
        return std::nullopt;
    if (negative)
        value = -value;
    if (value < static_cast<std::int64_t>(std::numeric_limits<T>::min()) ||
        value > static_cast<std::int64_t>(std::numeric_limits<T>::max()))
        return std::nullopt;
    return static_cast<T>(value);
}

// A rate such as "35", "17.5" or ".5": decimal digits with an optional
// fraction, written without a sign or exponent.
std::optional<double> parse_rate(std::string_view text) {
    double value = 0;
    double scale = 1;
    bool digits = false;
    bool fraction = false;
    for (const char c : text) {
        // Only the first point is taken here; a second one fails the digit test as well and makes
        // the text invalid.
        if (c == '.' && !fraction) {
            fraction = true;
        } else if (c >= '0' && c <= '9') {
            digits = true;
            // For "17.5" the whole digits build 1 and then 17; after the point the scale drops to
            // 0.1 and the 5 adds 0.5, which gives 17.5.
            if (fraction) {
                scale /= 10;
                value += (c - '0') * scale;
            } else {
                value = value * 10 + (c - '0');
            }
        } else {
            return std::nullopt;
        }
    }
    // Turns away the empty text and a lone ".", which pass the loop without a digit.
    if (!digits)
        return std::nullopt;
    return value;
}

namespace block = base::control_block;
using block::Field;

// A field's value as the game reads it.
std::uint32_t bits(std::span<const std::uint8_t> b, const Field& field) {
    // The signed and float readers below all start from this unsigned value and differ only in how
    // they reinterpret its bits.
    return block::unsigned_in(b, field);
}
std::int32_t s32(std::span<const std::uint8_t> b, const Field& field) {
    return static_cast<std::int32_t>(bits(b, field));
}
std::int16_t s16(std::span<const std::uint8_t> b, const Field& field) {
    return static_cast<std::int16_t>(bits(b, field));
}
std::int8_t s8(std::span<const std::uint8_t> b, const Field& field) {
    // Keeps the low eight bits and reads them as signed, so 0xFF becomes -1; s16 does the same
    // with sixteen.
    return static_cast<std::int8_t>(bits(b, field));
}
float f32(std::span<const std::uint8_t> b, const Field& field) {
    // Reinterprets the 32 bits as a float; an ordinary cast would convert the integer's value
    // instead.
    return std::bit_cast<float>(bits(b, field));
}
void put16(std::span<std::uint8_t> b, const Field& field, std::uint16_t v) {
    // The low byte goes first whatever the host's byte order: 0x1234 is stored as 34 12. The span
    // must reach past field.at + 1, which is not checked here.
    b[field.at] = static_cast<std::uint8_t>(v);
    b[field.at + 1] = static_cast<std::uint8_t>(v >> 8);
}
void put_f32(std::span<std::uint8_t> b, const Field& field, float v) {
    const auto word = std::bit_cast<std::uint32_t>(v);
    // Low byte first, as in put16, over the four bytes from field.at.
    for (std::size_t i = 0; i < 4; ++i)
        b[field.at + i] = static_cast<std::uint8_t>(word >> (8 * i));
}

std::string format(const char* fmt, auto... values) {
    // Text beyond 255 characters is cut off, not written past the buffer, and snprintf still ends
    // it with a zero.
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, fmt, values...);
    return buffer;
}

bool is_option(std::string_view arg, std::string_view name) {
    // Only the argument is lowered, so `name` has to be in lower case already, including a switch
    // that comes from address_switch.
    return lower(arg) == name;
}

// The switch that hands the game its block address, per family.
const char* address_switch(Family family) {
    return base::games::facts_of(family).address_switch;
}

}  // namespace

Family family_of(Game game) {
    return base::games::game_row(game).family;
}
const char* game_name(Game game) {
    return base::games::game_row(game).name;
}

std::size_t block_size_bytes(Family family) {
    return base::games::layout_of(family).size_bytes;
}

std::optional<Game> game_from_program(std::string_view path) {
    // Accepts both kinds of separator, so "C:\GAMES\DOOM.EXE" comes down to "DOOM.EXE" and then,
    // without its extension, to "DOOM".
    const std::size_t slash = path.find_last_of("/\\");
    if (slash != std::string_view::npos)
        path.remove_prefix(slash + 1);
    // Only the last extension is dropped, and a name that merely begins with a dot is kept whole.
    if (const std::size_t dot = path.rfind('.'); dot != std::string_view::npos && dot > 0)
        path = path.substr(0, dot);
    return game_from_name(path);
}

ParseResult parse_arguments(const std::vector<std::string>& args) {
    ParseResult result;
    // Gives back a result that carries the message and no options, which is how run tells a
    // failure from a success.
    auto fail = [&](std::string message) {
        result.error = std::move(message);
        return result;
    };
    Options options;
    // The program's own name is the first guess; a --game option replaces it.
    std::optional<Game> game = args.empty() ? std::nullopt : game_from_program(args[0]);
    // The stand-in's own options first: they decide which game's switches apply.
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const bool has_value = i + 1 < args.size();
        const std::string value = has_value ? args[i + 1] : std::string();
        // On success it steps `i` over the value, so the loop does not read the value as an
        // option. `arg` and `value` were taken before the step and still refer to the option and
        // its value.
        auto need_value = [&](const char* what) -> bool {
            if (!has_value) {
                result.error = arg + " needs " + what;
                return false;
            }
            ++i;
            return true;
        };
        // The chain has no branch for other arguments: they are passed over without a message,
        // since they may be game switches for the second pass.
        if (arg == "--game") {
            if (!need_value("a game name"))
                return result;
            game = game_from_name(value);
            if (!game)
                return fail("--game: unknown game \"" + value + "\"");
        } else if (arg == "--tics") {
            if (!need_value("a number"))
                return result;
            const auto tics = parse_number<int>(value);
            if (!tics || *tics < 0)
                return fail("--tics: not a tic count: \"" + value + "\"");
            options.tics = *tics;
        } else if (arg == "--hz") {
            if (!need_value("a rate"))
                return result;
            const std::optional<double> hz = parse_rate(value);
            // parse_rate cannot give a negative number, so only the upper limit is checked. Zero
            // is allowed and means as fast as possible.
            if (!hz || *hz > 100000.0)
                return fail("--hz: not a rate: \"" + value + "\"");
            options.hz = *hz;
        } else if (arg == "--readings") {
            if (!need_value("a file"))
                return result;
            options.readings_path = value;
        } else if (arg == "--dump") {
            if (!need_value("a format"))
                return result;
            if (value != "hex")
                return fail("--dump: only \"hex\" is known, not \"" + value + "\"");
            options.dump_hex = true;
        } else if (arg == "--command") {
            if (!need_value("a number"))
                return result;
            const auto command = parse_number<std::uint16_t>(value);
            if (!command)
                return fail("--command: not a 16-bit number: \"" + value + "\"");
            options.command = *command;
        } else if (arg == "--quiet") {
            options.quiet = true;
        } else if (arg == "--raw") {
            options.raw = true;
        }
    }
    // Tested after the whole first pass, because --game may stand anywhere on the command line.
    if (!game) {
        return fail("cannot tell the game from \"" + (args.empty() ? std::string() : args[0]) +
                    "\"; use --game NAME");
    }
    options.game = game.value_or(Game::doom);
    const Family family = family_of(options.game);
    const std::size_t size = block_size_bytes(family);
    bool have_address = false;
    auto take_address = [&](std::string_view text) -> bool {
        const auto address = parse_number<std::uint32_t>(text);
        // The whole block must lie within the first 1 MiB, not just its first byte: for a block of
        // 100 bytes the highest address accepted is 1048576 - 100 = 1048476.
        if (!address || *address > (1u << 20) - size) {
            result.error = std::string(address_switch(family)) +
                           ": not a block address in memory: \"" + std::string(text) + "\"";
            return false;
        }
        // If the switch is given more than once, the last address stands.
        options.block_address = *address;
        have_address = true;
        return true;
    };
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // The number of arguments after this one; it is checked before each use of `args[i + 1]`
        // or `args[i + 2]`.
        const std::size_t left = args.size() - i - 1;
        if (family == Family::dark) {
            // This family has the address joined to its switch, as in "/a0x9F000", so the text
            // from the third character on is parsed. A bare "/a" leaves empty text, which
            // take_address refuses.
            if (arg.size() >= 2 && arg[0] == '/' && (arg[1] == 'a' || arg[1] == 'A')) {
                if (!take_address(std::string_view(arg).substr(2)))
                    return result;
            }
        } else if (family == Family::descent) {
            if (is_option(arg, "-xcontrol")) {
                if (left < 2)
                    return fail("-xcontrol needs a vector and a block address");
                const auto vector = parse_number<int>(args[i + 1]);
                // Zero is left out because game_vector's callers take 0 to mean that there is no
                // vector.
                if (!vector || *vector < 1 || *vector > 255)
                    return fail("-xcontrol: not a vector number: \"" + args[i + 1] + "\"");
                options.vector = *vector;
                if (!take_address(args[i + 2]))
                    return result;
                // Steps over both the vector and the address.
                i += 2;
            } else if (is_option(arg, "-xname") || is_option(arg, "-xver")) {
                if (left < 1)
                    return fail(arg + " needs a value");
                // Both switches take a value, but only the name is kept. The value of -xver is
                // stepped over so that it is not read as a switch.
                if (is_option(arg, "-xname"))
                    options.device_name = args[i + 1];
                ++i;
            }
        } else if (is_option(arg, address_switch(family))) {
            if (left < 1)
                return fail(arg + " needs a block address");
            if (!take_address(args[i + 1]))
                return result;
            ++i;
        }
    }
    // There is no default address, so a command line without the family's switch ends here, with a
    // message that names the switch.
    if (!have_address) {
        return fail(std::string(game_name(options.game)) + " needs " + address_switch(family) +
                    (family == Family::descent ? " <vector> <address>" : " <address>"));
    }
    // Filled in only once everything has passed, so a result with an error never carries half-read
    // options.
    result.options = options;
    return result;
}

int vector_in_block(Family family, std::span<const std::uint8_t> block) {
    return base::control_block::vector_in(base::games::layout_of(family), block);
}

int game_vector(const Options& options, std::span<const std::uint8_t> block) {
    const Family family = family_of(options.game);
    // Descent's vector comes from the command line; for the other families it is read out of the
    // block, which must therefore be filled in before this is called.
    return family == Family::descent ? options.vector : vector_in_block(family, block);
}

int fail(int status, const std::string& message) {
    // Flushing first keeps the tic lines already printed ahead of the message when both streams go
    // to the same place.
    std::fflush(stdout);
    std::fprintf(stderr, "gameprobe: %s\n", message.c_str());
    return status;
}

void print_arguments(const Options& options, const std::vector<std::string>& args) {
    if (options.quiet)
        return;
    for (std::size_t i = 0; i < args.size(); ++i) std::printf("arg %zu: %s\n", i, args[i].c_str());
}

int announce_vector(const Options& options, std::span<const std::uint8_t> block) {
    const int vector = game_vector(options, block);
    // A vector of 0 means that the block holds none. The message is printed here and the 0 handed
    // back, and run turns it into the usage status.
    if (vector == 0) {
        fail(status_usage, "no interrupt vector in the control block at " +
                               std::to_string(options.block_address));
        return 0;
    }
    if (!options.quiet) {
        std::printf("%s: control block at %u, interrupt 0x%02x\n", game_name(options.game),
                    static_cast<unsigned>(options.block_address), static_cast<unsigned>(vector));
    }
    return vector;
}

GameSide::GameSide(const Options& options)
    : family_(family_of(options.game)), raw_(options.raw), command_(options.command) {}

void GameSide::before_call(std::span<std::uint8_t> b) {
    // In raw mode the block is left exactly as it was found.
    if (raw_)
        return;
    switch (family_) {
        case Family::build:
            put16(b, block::build::command, command_);
            break;
        case Family::descent:
            // Clearing the whole block each tic means that whatever after_call finds there was put
            // in during this call and is not left over from the last one.
            std::memset(b.data(), 0, b.size());
            break;
        case Family::quake:
            // Hands back the angles that after_call took on the previous tic, so they carry on
            // from call to call.
            put_f32(b, block::quake::pitch, pitch_);
            put_f32(b, block::quake::turn, yaw_);
            put_f32(b, block::quake::roll, roll_);
            // No keys held: the keyboard moves are 0 on every tic.
            put_f32(b, block::quake::forward, 0.0f);
            put_f32(b, block::quake::side, 0.0f);
            put_f32(b, block::quake::up, 0.0f);
            break;
        // The remaining families have nothing written into their blocks before the call.
        default:
            break;
    }
}

std::string GameSide::after_call(std::span<const std::uint8_t> b) {
    switch (family_) {
        case Family::doom: {
            namespace f = block::doom;
            return format("forward %d side %d turn %d buttons 0x%02x", s8(b, f::forward),
                          s8(b, f::side), s16(b, f::turn), bits(b, f::buttons));
        }
        case Family::heretic: {
            namespace f = block::heretic;
            return format("forward %d side %d turn %d look %d buttons 0x%04x", s8(b, f::forward),
                          s8(b, f::side), s16(b, f::turn), s8(b, f::look), bits(b, f::flags));
        }
        case Family::dark: {
            namespace f = block::dark;
            unsigned buttons = 0;
            // Each button has a field of its own, and any value but 0 counts as pressed. Bit i
            // stands for entry i, so entries 0 and 3 together give 0x09.
            for (std::size_t i = 0; i < f::buttons.size(); ++i)
                if (bits(b, f::buttons[i]) != 0)
                    buttons |= 1u << i;
            return format("forward %d side %d turn %d look %d run %d f240 %d buttons 0x%02x",
                          s32(b, f::forward), s32(b, f::side), s16(b, f::turn_accumulator),
                          s32(b, f::look), s32(b, f::run), s32(b, f::halved_while_running),
                          buttons);
        }
        case Family::build: {
            namespace f = block::build;
            return format("side %d forward %d turn %d buttons 0x%08x", s32(b, f::side),
                          s32(b, f::forward), s32(b, f::turn), bits(b, f::button_bits));
        }
        case Family::quake: {
            namespace f = block::quake;
            // Raw mode prints without keeping anything, since before_call writes nothing back in
            // that mode.
            if (raw_) {
                return format(
                    "pitch %.3f yaw %.3f roll %.3f forward %.3f side %.3f up %.3f "
                    "buttons 0x%02x",
                    f32(b, f::pitch), f32(b, f::turn), f32(b, f::roll), f32(b, f::forward),
                    f32(b, f::side), f32(b, f::up), bits(b, f::button_bits));
            }
            // The angles are kept for the next before_call. The moves are kept too, but
            // before_call writes zeros for them and not these values.
            pitch_ = f32(b, f::pitch), yaw_ = f32(b, f::turn), roll_ = f32(b, f::roll);
            forward_ = f32(b, f::forward), side_ = f32(b, f::side), up_ = f32(b, f::up);
            return format(
                "pitch %.3f yaw %.3f roll %.3f forward %.3f side %.3f up %.3f "
                "buttons 0x%02x",
                pitch_, yaw_, roll_, forward_, side_, up_, bits(b, f::button_bits));
        }
        case Family::descent: {
            namespace f = block::descent;
            // Bit i for slot i; slots 2 and 3 have no held byte.
            unsigned held = 0;
            unsigned changed = 0;
            for (std::size_t i = 0; i < f::slots.size(); ++i) {
                // A width of 0 marks a slot without a held byte, so it is tested first and that
                // field is not read.
                if (f::slots[i].held.width_bytes != 0 && bits(b, f::slots[i].held) != 0)
                    held |= 1u << i;
                // Gathered apart from `held`, so a slot can show as changed without being held:
                // slot 4 changed but not held gives held 0x00 and changed 0x10.
                if (bits(b, f::slots[i].changed) != 0)
                    changed |= 1u << i;
            }
            return format(
                "pitch %d vertical %d heading %d sideways %d bank %d forward %d "
                "held 0x%02x changed 0x%02x",
                s32(b, f::pitch), s32(b, f::vertical), s32(b, f::heading), s32(b, f::sideways),
                s32(b, f::bank), s32(b, f::forward), held, changed);
        }
    }
    // Reached only for a family value without a case above; the line of text is then empty.
    return {};
}

std::string hex_bytes(std::span<const std::uint8_t> block) {
    std::string out;
    out.reserve(block.size() * 2);
    // Two digits for each byte, with a leading zero where needed and no separators, so the bytes
    // 0x0A 0xFF give "0aff".
    for (const std::uint8_t byte : block) out += format("%02x", byte);
    return out;
}

}  // namespace gameprobe
