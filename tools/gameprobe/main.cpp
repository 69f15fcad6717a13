// gameprobe: behaves like a game with an external-control interface. It
// finds its control block from its switches, raises the launcher's
// interrupt once per tic through the machine and prints what it received.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/machine/driver_host.h"
#include "platform/machine/machine.h"
#include "tools/gameprobe/probe.h"
#include "tools/tool_info.h"

namespace {

using gameprobe::fail;
using gameprobe::status_failed;
using gameprobe::status_usage;

// Begins with a space because main puts "usage: " and the program's name in front of it.
constexpr const char* help_text =
    " [--game NAME] [options] [game switches]\n"
    "A stand-in for a game with an external-control interface: it knows its game\n"
    "from its program name (DOOM.EXE, duke3d, ...) or --game, finds the control\n"
    "block from the game's switches, raises the launcher's interrupt once per tic\n"
    "and prints what it takes from the block.\n"
    "  --game NAME       doom doom2 heretic hexen dark duke3d quake d2 blood rampage sw\n"
    "  --tics N          tics to run (35)\n"
    "  --hz R            tics per second (35; 0 as fast as possible)\n"
    "  --readings FILE   one line per tic, \"x y z pitch roll yaw buttons\"\n"
    "  --dump hex        also print each tic's whole block in hex\n"
    "  --raw             only read the block\n"
    "  --command N       the Build-engine command word (1)\n"
    "  --quiet           print nothing\n"
    "environment: VSDOS_MACHINE (the machine), VSDOS_TRANSPORT (socket: calls over\n"
    "  the launcher's socket instead of a doorbell)\n"
    "See vsgame-standin(1), vslaunch(1).\n";
// Stops at the first word the driver does not take and gives false, which run reports as the
// driver not being loaded. Words before that one have already been set.
bool set_reading(const gameprobe::Reading& reading) {
    for (const auto word : base::driver::reading_word_order)
        if (!platform::mousedrv::set_reading_field(gameprobe::reading_field(word), reading[word]))
            return false;
    return true;
}

// A frame the handler must hand back unchanged.
platform::machine::Registers probe_frame(int tic) {
    // The first nine values all differ, so a register that is overwritten or swapped with another
    // shows up in run's comparison. The tenth varies with the tic through the bits of 0x00C5: tic
    // 1 gives 0x0203, tic 2 gives 0x0202 and tic 5 gives 0x0207.
    const auto t = static_cast<std::uint16_t>(tic);
    return {0x1111, 0x2222, 0x3333, 0x4444, 0x5555,
            0x6666, 0x7777, 0x8888, 0x9999, static_cast<std::uint16_t>(0x0202 ^ (t & 0x00C5))};
}

int run(const std::vector<std::string>& args) {
    // The options and the readings file are dealt with before the machine is opened, so mistakes
    // in them are reported without it.
    const gameprobe::ParseResult parsed = gameprobe::parse_arguments(args);
    if (!parsed.options)
        return fail(status_usage, parsed.error);
    const gameprobe::Options& options = *parsed.options;

    std::vector<gameprobe::Reading> readings;
    if (!options.readings_path.empty()) {
        std::ifstream file(options.readings_path);
        if (!file)
            return fail(status_usage, "--readings: cannot read \"" + options.readings_path + "\"");
        std::stringstream text;
        text << file.rdbuf();
        gameprobe::ReadingsResult result = gameprobe::parse_readings(text.str());
        if (!result.error.empty())
            return fail(status_usage, options.readings_path + ": " + result.error);
        readings = std::move(result.readings);
    }

    gameprobe::print_arguments(options, args);

    std::string error;
    platform::machine::Machine* m = platform::machine::Machine::open(error);
    if (m == nullptr)
        return fail(status_failed, error);
    const gameprobe::Family family = gameprobe::family_of(options.game);
    // A view of the machine's own memory, not a copy: what the interrupt handler writes is what
    // after_call reads. parse_arguments has already made sure that the whole block ends within the
    // first 1 MiB.
    const std::span<std::uint8_t> block(m->memory() + options.block_address,
                                        gameprobe::block_size_bytes(family));
    const int vector = gameprobe::announce_vector(options, block);
    // announce_vector has printed the reason by now, so only the status is left to give.
    if (vector == 0)
        return status_usage;

    // One object serves the whole run, because it carries the Quake angles from one tic to the
    // next.
    gameprobe::GameSide game(options);
    const auto tic_period = options.hz > 0 ? std::chrono::duration<double>(1.0 / options.hz)
                                           : std::chrono::duration<double>(0);
    auto next_tic = std::chrono::steady_clock::now();
    for (int tic = 1; tic <= options.tics; ++tic) {
        if (!readings.empty()) {
            // Tics count from 1 and the last reading repeats: with three readings, tic 1 takes
            // index 0, tic 3 takes index 2, and so does each later tic.
            const std::size_t line = std::min(readings.size(), static_cast<std::size_t>(tic)) - 1;
            // Set before the interrupt is raised, so that this tic's call finds this tic's
            // reading.
            if (!set_reading(readings[line]))
                return fail(status_failed, "--readings: the driver stand-in is not loaded");
        }
        // The order before_call, raise, after_call is the game's side of one tic: it fills in the
        // block, the handler answers, and the game reads the result.
        game.before_call(block);
        const platform::machine::Registers sent = probe_frame(tic);
        // The call works on a copy, so the untouched original is there to compare with.
        platform::machine::Registers regs = sent;
        const platform::machine::CallStatus status = m->raise(vector, regs);
        if (status != platform::machine::CallStatus::ok) {
            return fail(status_failed, "interrupt " + std::to_string(vector) + ": " +
                                           platform::machine::describe(status));
        }
        if (!(regs == sent))
            return fail(status_failed, "the interrupt call changed the caller's registers");
        const std::string fields = game.after_call(block);
        if (!options.quiet) {
            std::printf("tic %d %s\n", tic, fields.c_str());
            if (options.dump_hex)
                std::printf("tic %d %s\n", tic, gameprobe::hex_bytes(block).c_str());
            // Flushed on each tic, so a reader at the other end of a pipe sees the lines as they
            // happen.
            std::fflush(stdout);
        }
        // No wait follows the last tic, and a rate of 0 never waits.
        if (tic < options.tics && options.hz > 0) {
            // Counted from the previous due time and not from now, so the time spent in the call
            // does not add up as drift. At 35 Hz the tics fall due about 28.6 ms apart.
            next_tic += std::chrono::duration_cast<std::chrono::steady_clock::duration>(tic_period);
            std::this_thread::sleep_until(next_tic);
        }
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv, argv + argc);
    // Answers under the name it was installed or linked as.
    const std::string name = std::filesystem::path(argc > 0 ? argv[0] : "gameprobe").filename();
    const std::string help = "usage: " + name + help_text;
    // Answered before run parses anything, so help and version need neither a known game nor a
    // machine.
    if (auto status = tools::answer_help_or_version(args, name, help))
        return *status;
    return run(args);
}
