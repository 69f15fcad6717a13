// The cost of reading and rewriting a settings file by its size, for a
// file of one line without any line end (the worst case of the line
// pieces) and for one of ordinary lines; both grow in proportion to the
// size.
#include <benchmark/benchmark.h>

#include <string>

#include "menu/game_settings.h"
#include "menu/settings_file.h"

namespace {

std::string file_text(std::size_t size, bool line_ends) {
    const std::string line = line_ends ? "PDZ = 12\n" : "PDZ = 12 ";
    std::string text;
    while (text.size() < size) text += line;
    text.resize(size);
    return text;
}

void read_and_rewrite(benchmark::State& state, bool line_ends) {
    const std::string text = file_text(static_cast<std::size_t>(state.range(0)), line_ends);
    for (auto _ : state) {
        menu::GameSettings s = menu::default_game_settings[0];
        menu::read_settings_text(s, text);
        benchmark::DoNotOptimize(menu::rewritten_settings_text(s, text));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
    state.SetComplexityN(state.range(0));
}

void one_long_line(benchmark::State& state) {
    read_and_rewrite(state, false);
}
BENCHMARK(one_long_line)->RangeMultiplier(4)->Range(1 << 14, 1 << 22)->Complexity(benchmark::oN);

void short_lines(benchmark::State& state) {
    read_and_rewrite(state, true);
}
BENCHMARK(short_lines)->RangeMultiplier(4)->Range(1 << 14, 1 << 22)->Complexity(benchmark::oN);

}  // namespace

BENCHMARK_MAIN();
