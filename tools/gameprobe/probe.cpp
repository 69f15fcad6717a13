/*
 * Turns a command line into Options, finds the interrupt vector and plays the game's side of the
 * control block. parse_arguments comes first: the game it settles picks the family, and the family
 * picks the switches, the block layout and the byte offsets. announce_vector then gives the vector
 * to raise. For each tic the caller runs GameSide::before_call, raises the interrupt and runs
 * GameSide::after_call, which turns the block into a line of text. For the Quake family, the
 * angles read in one tic are written back in the next unless the raw option is set.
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

struct GameInfo {
    const char* name;
    Family family;
};

// The position in this table is the numeric value of Game: game_from_name casts an index to Game,
// and family_of and game_name cast back. The rows must therefore stay in the order of the enum,
// and a new game needs an entry at the same place in both.
constexpr std::array<GameInfo, 11> games = {{
    {"doom", Family::doom},
    {"doom2", Family::doom},
    {"heretic", Family::heretic},
    {"hexen", Family::heretic},
    {"dark", Family::dark},
    {"duke3d", Family::build},
    {"quake", Family::quake},
    {"d2", Family::descent},
    {"blood", Family::build},
    {"rampage", Family::build},
    {"sw", Family::build},
}};

using base::lower;

// Only the wanted name is lowered, so the names in the table must be lower case for a match.
std::optional<Game> game_from_name(std::string_view name) {
    const std::string wanted = lower(name);
    for (std::size_t i = 0; i < games.size(); ++i)
        if (wanted == games[i].name)
            return static_cast<Game>(i);
    return std::nullopt;
}

// A whole argument as a number: decimal, or hexadecimal after "0x".
template <typename T>
std::optional<T> parse_number(std::string_view text) {
    int base = 10;
    bool negative = false;
    // The sign is taken off before the prefix is looked for, so "-0x10" is read as -16.
    if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    // Needs at least one character after the prefix; "0x" alone stays decimal and is refused below
    // at the 'x'.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    std::int64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    // The end must be reached, so "12abc" is refused instead of being read as 12. Values too large
    // for 64 bits are refused through ec.
    if (text.empty() || ec != std::errc{} || end != text.data() + text.size())
        return std::nullopt;
    if (negative)
        value = -value;
    // The range is compared in 64 bits before the cast, so nothing wraps: for a 16-bit unsigned T,
    // both 65536 and -1 are refused.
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
        // Only the first point is taken here; a second one falls through to the last branch and is
        // refused.
        if (c == '.' && !fraction) {
            fraction = true;
        } else if (c >= '0' && c <= '9') {
            digits = true;
            if (fraction) {
                // Each digit after the point counts a tenth of the one before it: "17.5" builds 1,
                // then 17, then adds 5 * 0.1.
                scale /= 10;
                value += (c - '0') * scale;
            } else {
                value = value * 10 + (c - '0');
            }
        } else {
            return std::nullopt;
        }
    }
    // Refuses an empty text and a lone ".", which hold no digit.
    if (!digits)
        return std::nullopt;
    return value;
}

// Puts the value together from single bytes, lowest first, so it works at any alignment and on any
// host byte order: 01 02 00 00 gives 513. The caller must keep at + 3 inside the block, and the
// wider readers below rest on the same rule.
std::uint32_t le32(std::span<const std::uint8_t> b, std::size_t at) {
    return std::uint32_t{b[at]} | std::uint32_t{b[at + 1]} << 8 | std::uint32_t{b[at + 2]} << 16 |
           std::uint32_t{b[at + 3]} << 24;
}
std::uint16_t le16(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}
std::int32_t s32(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::int32_t>(le32(b, at));
}
// Reads the same two bytes as le16 but as a signed number: FE FF gives -2.
std::int16_t s16(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::int16_t>(le16(b, at));
}
std::int8_t s8(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::int8_t>(b[at]);
}
// Takes the four bytes as the bit pattern of a float, without converting a number: 00 00 80 3F
// gives 1.0.
float f32(std::span<const std::uint8_t> b, std::size_t at) {
    return std::bit_cast<float>(le32(b, at));
}
// The counterpart of le16: 0x1234 is stored as 34 12.
void put16(std::span<std::uint8_t> b, std::size_t at, std::uint16_t v) {
    b[at] = static_cast<std::uint8_t>(v);
    b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}
// Stores the exact bits that f32 reads, so a value survives the trip through the block unchanged.
void put_f32(std::span<std::uint8_t> b, std::size_t at, float v) {
    const auto bits = std::bit_cast<std::uint32_t>(v);
    for (std::size_t i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(bits >> (8 * i));
}

// Text beyond 255 characters is cut. The values go through C varargs, so each must match its
// conversion in fmt.
std::string format(const char* fmt, auto... values) {
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, fmt, values...);
    return buffer;
}

// Only arg is lowered, so name must be given in lower case.
bool is_option(std::string_view arg, std::string_view name) {
    return lower(arg) == name;
}

// The switch that hands the game its block address, per family.
const char* address_switch(Family family) {
    switch (family) {
        case Family::heretic:
            return "-externdriver";
        // Unlike the others, this switch has the address joined to it, as in "/a4096", and
        // parse_arguments treats it apart for that reason.
        case Family::dark:
            return "/a";
        case Family::descent:
            return "-xcontrol";
        // Shared by the Doom, Build and Quake families.
        default:
            return "-control";
    }
}

}  // namespace

Family family_of(Game game) {
    return games[static_cast<std::size_t>(game)].family;
}
const char* game_name(Game game) {
    return games[static_cast<std::size_t>(game)].name;
}

const base::control_block::Layout& layout_of(Family family) {
    namespace block = base::control_block;
    switch (family) {
        case Family::doom:
            return block::doom;
        case Family::heretic:
            return block::heretic;
        case Family::dark:
            return block::dark;
        case Family::build:
            return block::build;
        case Family::quake:
            return block::quake;
        // Leaves the switch for the return below, which gives the function a result on every path.
        case Family::descent:
            break;
    }
    return block::descent;
}

std::size_t block_size_bytes(Family family) {
    return layout_of(family).size_bytes;
}

// Cuts the directory and the last extension, then looks the rest up: "C:\GAMES\DOOM.EXE" becomes
// "DOOM" and matches doom. Both slash kinds count as separators, so DOS paths work on other hosts
// too.
std::optional<Game> game_from_program(std::string_view path) {
    const std::size_t slash = path.find_last_of("/\\");
    if (slash != std::string_view::npos)
        path.remove_prefix(slash + 1);
    // A dot in first place is part of the name, not the start of an extension, so ".doom" stays
    // whole.
    if (const std::size_t dot = path.rfind('.'); dot != std::string_view::npos && dot > 0)
        path = path.substr(0, dot);
    return game_from_name(path);
}

ParseResult parse_arguments(const std::vector<std::string>& args) {
    ParseResult result;
    auto fail = [&](std::string message) {
        result.error = std::move(message);
        return result;
    };
    Options options;
    std::optional<Game> game = args.empty() ? std::nullopt : game_from_program(args[0]);
    // The stand-in's own options first: they decide which game's switches apply.
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const bool has_value = i + 1 < args.size();
        const std::string value = has_value ? args[i + 1] : std::string();
        // Steps i over the value so that the loop does not take it for an option. On false the
        // error is already set and the caller only has to return result.
        auto need_value = [&](const char* what) -> bool {
            if (!has_value) {
                result.error = arg + " needs " + what;
                return false;
            }
            ++i;
            return true;
        };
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
            // A rate of 0 passes and means that the tics run without waiting.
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
    if (!game) {
        return fail("cannot tell the game from \"" + (args.empty() ? std::string() : args[0]) +
                    "\"; use --game NAME");
    }
    options.game = game.value_or(Game::doom);
    const Family family = family_of(options.game);
    const std::size_t size = block_size_bytes(family);
    // Kept apart from the address because 0 is itself an accepted address and cannot stand for
    // "not given".
    bool have_address = false;
    auto take_address = [&](std::string_view text) -> bool {
        const auto address = parse_number<std::uint32_t>(text);
        // The whole block must fit below 1 MiB, not just its first byte: a block of 64 bytes may
        // start at 0xFFFC0 at the latest. Both programs rely on this when they reach into memory.
        if (!address || *address > (1u << 20) - size) {
            result.error = std::string(address_switch(family)) +
                           ": not a block address in memory: \"" + std::string(text) + "\"";
            return false;
        }
        options.block_address = *address;
        have_address = true;
        return true;
    };
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const std::size_t left = args.size() - i - 1;
        if (family == Family::dark) {
            // Takes any argument that begins with /a or /A. With nothing after the letter, the
            // text is empty and take_address refuses it.
            if (arg.size() >= 2 && arg[0] == '/' && (arg[1] == 'a' || arg[1] == 'A')) {
                if (!take_address(std::string_view(arg).substr(2)))
                    return result;
            }
        } else if (family == Family::descent) {
            // Two values follow this switch, the vector and then the address. Vector 0 is refused
            // here, as announce_vector uses 0 for "none".
            if (is_option(arg, "-xcontrol")) {
                if (left < 2)
                    return fail("-xcontrol needs a vector and a block address");
                const auto vector = parse_number<int>(args[i + 1]);
                if (!vector || *vector < 1 || *vector > 255)
                    return fail("-xcontrol: not a vector number: \"" + args[i + 1] + "\"");
                options.vector = *vector;
                if (!take_address(args[i + 2]))
                    return result;
                i += 2;
            } else if (is_option(arg, "-xname") || is_option(arg, "-xver")) {
                if (left < 1)
                    return fail(arg + " needs a value");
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
    if (!have_address) {
        return fail(std::string(game_name(options.game)) + " needs " + address_switch(family) +
                    (family == Family::descent ? " <vector> <address>" : " <address>"));
    }
    result.options = options;
    return result;
}

int vector_in_block(Family family, std::span<const std::uint8_t> block) {
    return base::control_block::vector_in(layout_of(family), block);
}

// The Descent family gets its vector on the command line; for the others it stands in the block,
// which must therefore be readable before the first call.
int game_vector(const Options& options, std::span<const std::uint8_t> block) {
    const Family family = family_of(options.game);
    return family == Family::descent ? options.vector : vector_in_block(family, block);
}

int fail(int status, const std::string& message) {
    // Flushed first, so that where both streams go to one place the lines already printed come
    // before the message.
    std::fflush(stdout);
    std::fprintf(stderr, "gameprobe: %s\n", message.c_str());
    return status;
}

void print_arguments(const Options& options, const std::vector<std::string>& args) {
    if (options.quiet)
        return;
    for (std::size_t i = 0; i < args.size(); ++i) std::printf("arg %zu: %s\n", i, args[i].c_str());
}

// Returns 0 when there is no vector. The message has then been printed, even under --quiet, so the
// caller only has to leave with a status.
int announce_vector(const Options& options, std::span<const std::uint8_t> block) {
    const int vector = game_vector(options, block);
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

// Writes the game's own part of the block for the coming tic. The Doom, Heretic and Dark families
// have nothing to write, and raw mode leaves the block untouched for every family.
void GameSide::before_call(std::span<std::uint8_t> block) {
    if (raw_)
        return;
    switch (family_) {
        case Family::build:
            put16(block, 102, command_);
            break;
        case Family::descent:
            // Cleared on each tic, so that what after_call reads was put there by this tic's
            // handler and is not left from the last one.
            std::memset(block.data(), 0, block.size());
            break;
        case Family::quake:
            // Hands back the angles that after_call kept from the previous tic, so the handler
            // finds the view as it last left it.
            put_f32(block, 32, pitch_);
            put_f32(block, 36, yaw_);
            put_f32(block, 40, roll_);
            // No keys held: the keyboard moves are 0 on every tic.
            put_f32(block, 44, 0.0f);
            put_f32(block, 48, 0.0f);
            put_f32(block, 52, 0.0f);
            break;
        default:
            break;
    }
}

std::string GameSide::after_call(std::span<const std::uint8_t> b) {
    switch (family_) {
        case Family::doom:
            return format("forward %d side %d turn %d buttons 0x%02x", s8(b, 4), s8(b, 5),
                          s16(b, 6), b[11]);
        case Family::heretic:
            return format("forward %d side %d turn %d look %d buttons 0x%04x", s8(b, 2), s8(b, 3),
                          s16(b, 4), s8(b, 8), le16(b, 10));
        case Family::dark: {
            // Six separate 32-bit words become one bit each, in this order. The last offset is
            // 288, not 284, so the list cannot be replaced by a fixed step. Nonzero words at 268
            // and 288 give 0x22.
            static constexpr std::array<std::size_t, 6> button_offsets = {264, 268, 272,
                                                                          276, 280, 288};
            unsigned buttons = 0;
            for (std::size_t i = 0; i < button_offsets.size(); ++i)
                if (le32(b, button_offsets[i]) != 0)
                    buttons |= 1u << i;
            return format("forward %d side %d turn %d look %d run %d f240 %d buttons 0x%02x",
                          s32(b, 236), s32(b, 244), s16(b, 64), s32(b, 248), s32(b, 256),
                          s32(b, 240), buttons);
        }
        case Family::build:
            return format("side %d forward %d turn %d buttons 0x%08x", s32(b, 4), s32(b, 8),
                          s32(b, 12), le32(b, 28));
        case Family::quake:
            // Raw mode only reports and keeps nothing, as before_call will not write the angles
            // back.
            if (raw_) {
                return format(
                    "pitch %.3f yaw %.3f roll %.3f forward %.3f side %.3f up %.3f "
                    "buttons 0x%02x",
                    f32(b, 32), f32(b, 36), f32(b, 40), f32(b, 44), f32(b, 48), f32(b, 52),
                    le32(b, 56));
            }
            // Kept in the object because before_call needs the three angles on the next tic.
            pitch_ = f32(b, 32), yaw_ = f32(b, 36), roll_ = f32(b, 40);
            forward_ = f32(b, 44), side_ = f32(b, 48), up_ = f32(b, 52);
            return format(
                "pitch %.3f yaw %.3f roll %.3f forward %.3f side %.3f up %.3f "
                "buttons 0x%02x",
                pitch_, yaw_, roll_, forward_, side_, up_, le32(b, 56));
        case Family::descent: {
            // Held bytes exist for slots 0, 1, 4, 5; changed bytes for all six.
            const unsigned held = (b[27] ? 0x01u : 0) | (b[28] ? 0x02u : 0) | (b[25] ? 0x10u : 0) |
                                  (b[33] ? 0x20u : 0);
            const unsigned changed = (b[26] ? 0x01u : 0) | (b[29] ? 0x02u : 0) |
                                     (b[30] ? 0x04u : 0) | (b[31] ? 0x08u : 0) |
                                     (b[24] ? 0x10u : 0) | (b[32] ? 0x20u : 0);
            return format(
                "pitch %d vertical %d heading %d sideways %d bank %d forward %d "
                "held 0x%02x changed 0x%02x",
                s32(b, 0), s32(b, 4), s32(b, 8), s32(b, 12), s32(b, 16), s32(b, 20), held, changed);
        }
    }
    return {};
}

// Two lower-case digits per byte with nothing between them, so 0A FF becomes "0aff" and the length
// is twice the block size.
std::string hex_bytes(std::span<const std::uint8_t> block) {
    std::string out;
    out.reserve(block.size() * 2);
    for (const std::uint8_t byte : block) out += format("%02x", byte);
    return out;
}

}  // namespace gameprobe
