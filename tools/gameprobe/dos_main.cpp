// GAMEPROB.EXE: the game stand-in on DOS. Finds its control block from its
// switches, raises the launcher's interrupt once per tic and prints what it
// received, as gameprobe does on the host. The device's readings come from
// the driver (MOUSEDRV /R:<file>), not from the stand-in.
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "dos/runtime/far_memory.h"
#include "dos/runtime/interrupts.h"
#include "tools/gameprobe/probe.h"

namespace {

using gameprobe::fail;
using gameprobe::status_failed;
using gameprobe::status_usage;

// Splits a linear address into the lowest offset and the matching segment: 0x12345 becomes offset
// 5 and segment 0x1234. An offset of at most 15 leaves nearly the whole 64 KiB segment for the
// block. The address must lie below 1 MiB, or the segment would not fit 16 bits; parse_arguments
// sees to that.
dos::FarPointer far_of(std::uint32_t linear) {
    return {static_cast<std::uint16_t>(linear & 0xF), static_cast<std::uint16_t>(linear >> 4)};
}

// A frame the handler must hand back unchanged (the flags are the CPU's).
dos::Registers probe_frame() {
    dos::Registers regs;
    regs.ax = 0x1111;
    regs.bx = 0x2222;
    regs.cx = 0x3333;
    regs.dx = 0x4444;
    regs.si = 0x5555;
    regs.di = 0x6666;
    regs.bp = 0x7777;
    regs.ds = 0x8888;
    regs.es = 0x9999;
    return regs;
}

// Flags are left out of the comparison, since probe_frame sets none.
bool same_registers(const dos::Registers& a, const dos::Registers& b) {
    return a.ax == b.ax && a.bx == b.bx && a.cx == b.cx && a.dx == b.dx && a.si == b.si &&
           a.di == b.di && a.bp == b.bp && a.ds == b.ds && a.es == b.es;
}

void wait_for_tic(int tic, double hz, std::chrono::steady_clock::time_point start) {
    if (hz <= 0)
        return;
    // Each due time is counted from the start, not from the last tic, so delays do not add up. At
    // 35 Hz, tic 1 is due after 28 ms (28.57 cut to whole milliseconds) and tic 35 after 1000 ms.
    const auto due = start + std::chrono::milliseconds(static_cast<long>(tic * 1000.0 / hz));
    while (std::chrono::steady_clock::now() < due) {
    }
}

int run(const std::vector<std::string>& args) {
    const gameprobe::ParseResult parsed = gameprobe::parse_arguments(args);
    if (!parsed.options)
        return fail(status_usage, parsed.error);
    const gameprobe::Options& options = *parsed.options;
    if (!options.readings_path.empty())
        return fail(status_usage, "--readings: on DOS the driver follows them (MOUSEDRV /R:FILE)");

    gameprobe::print_arguments(options, args);
    const gameprobe::Family family = gameprobe::family_of(options.game);
    std::vector<std::uint8_t> block(gameprobe::block_size_bytes(family));
    const dos::FarPointer at = far_of(options.block_address);
    // The block lies in far memory, so the program works on a copy. It is read once before the
    // loop because announce_vector may need the vector number stored in it.
    dos::copy_from_far(block.data(), at, block.size());
    const int vector = gameprobe::announce_vector(options, block);
    if (vector == 0)
        return status_usage;
    // A null vector has no handler behind it, and raising it would jump to address 0.
    if (dos::get_vector(static_cast<std::uint8_t>(vector)).is_null())
        return fail(status_failed, "interrupt " + std::to_string(vector) + ": null vector");

    gameprobe::GameSide game(options);
    const auto start = std::chrono::steady_clock::now();
    for (int tic = 1; tic <= options.tics; ++tic) {
        game.before_call(block);
        // The copy goes out before the interrupt so that the handler sees what before_call wrote,
        // and comes back afterwards so that after_call reads the handler's answer.
        dos::copy_to_far(at, block.data(), block.size());
        const dos::Registers sent = probe_frame();
        dos::Registers regs = sent;
        dos::raise_interrupt(static_cast<std::uint8_t>(vector), regs);
        if (!same_registers(regs, sent))
            return fail(status_failed, "the interrupt call changed the caller's registers");
        dos::copy_from_far(block.data(), at, block.size());
        const std::string fields = game.after_call(block);
        if (!options.quiet) {
            std::printf("tic %d %s\n", tic, fields.c_str());
            if (options.dump_hex)
                std::printf("tic %d %s\n", tic, gameprobe::hex_bytes(block).c_str());
        }
        if (tic < options.tics)
            wait_for_tic(tic, options.hz, start);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    return run(std::vector<std::string>(argv, argv + argc));
}
