// The memory a DOS game is given beside MOUSEDRV.COM, alone and started by
// VSLAUNCH.EXE: figures only, no pass mark (the floor is checked by the
// DOSBox tests of VSLAUNCH).
#include <cstdio>

#include "tests/dosbox/game_memory.h"

TEST(DosMemoryBench, PrintsTheMemoryAGameIsGiven) {
    VS_SKIP_WITHOUT_DOSBOX();
    const std::optional<vstest::GameMemory> memory = vstest::measure_game_memory();
    ASSERT_TRUE(memory);
    std::printf("%s", memory->report().c_str());
}
