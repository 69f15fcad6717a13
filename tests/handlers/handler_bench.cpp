// The work of each handler per game poll, with a reader that only returns a
// fixed reading, and the same poll on the real driver path (the launcher's
// reader, interrupt 0x33, the driver stand-in) on a private machine.
#include <benchmark/benchmark.h>

#include "driver_rig.h"
#include "handler_rig.h"
#include "launcher/handler_stack.h"

namespace handler_test {
namespace {

void poll_family(benchmark::State& state, GameType type, DeviceKind kind) {
    auto stack = launcher::HandlerStack::allocate();
    Rig rig(type, kind);
    if (launcher::family_layout(type).family == launcher::Family::build) {
        device::block::store16(rig.block, 102, 1);  // the game's command word
    }
    rig.reader.next.pitch = -3000;
    rig.reader.next.roll = 1200;
    rig.reader.next.yaw = 7;
    rig.reader.next.z = 2000;
    rig.reader.next.buttons = 0x85;
    for (auto _ : state) {
        rig.handler->poll(rig.block);
        benchmark::DoNotOptimize(rig.block.data());
        benchmark::ClobberMemory();
    }
}

BENCHMARK_CAPTURE(poll_family, doom_striker, GameType::doom, DeviceKind::striker);
BENCHMARK_CAPTURE(poll_family, heretic_striker, GameType::heretic, DeviceKind::striker);
BENCHMARK_CAPTURE(poll_family, heretic_gyrox, GameType::heretic, DeviceKind::gyrox);
BENCHMARK_CAPTURE(poll_family, dark_striker, GameType::dark, DeviceKind::striker);
BENCHMARK_CAPTURE(poll_family, build_striker, GameType::duke3d, DeviceKind::striker);
BENCHMARK_CAPTURE(poll_family, quake_striker, GameType::quake, DeviceKind::striker);
BENCHMARK_CAPTURE(poll_family, d2_striker, GameType::d2, DeviceKind::striker);
BENCHMARK_CAPTURE(poll_family, d2_gyrox, GameType::d2, DeviceKind::gyrox);

void poll_real_driver(benchmark::State& state, GameType type, DeviceKind kind) {
    auto stack = launcher::HandlerStack::allocate();
    {
        DriverRig rig(type, kind);
        if (!rig.ready()) {
            state.SkipWithError("no machine or driver");
        } else {
            for (auto _ : state) {
                rig.handler->poll(rig.block);
                benchmark::DoNotOptimize(rig.block.data());
                benchmark::ClobberMemory();
            }
        }
    }
}

BENCHMARK_CAPTURE(poll_real_driver, doom_striker, GameType::doom, DeviceKind::striker);
BENCHMARK_CAPTURE(poll_real_driver, quake_striker, GameType::quake, DeviceKind::striker);
BENCHMARK_CAPTURE(poll_real_driver, d2_gyrox, GameType::d2, DeviceKind::gyrox);

}  // namespace
}  // namespace handler_test

BENCHMARK_MAIN();
