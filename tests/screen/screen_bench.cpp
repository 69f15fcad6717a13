// The cost of one cursor move and of drawing one whole screen.
#include <benchmark/benchmark.h>

#include <array>

#include "screen/draw.h"
#include "screen/graphics.h"

namespace {

class NoKeys final : public screen::KeySource {
  public:
    bool key_waiting() override { return false; }
    int read_code() override { return 0; }
};
class StillPointer final : public screen::PolledPointer {
  public:
    device::MouseReading read() override { return {}; }
};

const char* text(std::uint16_t) {
    return "Launch Game";
}

// Members are built in declaration order, so what the context refers to exists before it; graphics
// starts after them all, in the constructor body.
struct Rig {
    Rig() { screen::start_graphics(); }
    screen::FocusState focus;
    screen::MouseState mouse;
    screen::SoftwareCursor cursor{mouse};
    NoKeys keys;
    StillPointer pointer;
    screen::ScreenContext context{focus, mouse, cursor, keys, pointer, nullptr, {}, &text};
};

void cursor_move(benchmark::State& state) {
    Rig rig;
    rig.cursor.show_at(0, 0);
    std::int16_t x = 0;
    for (auto _ : state) {
        // One pixel a step, going from 599 back to 0, so the cursor keeps inside the screen's
        // width.
        x = static_cast<std::int16_t>((x + 1) % 600);
        rig.cursor.move(x, 200);
    }
}
BENCHMARK(cursor_move);

void draw_screen(benchmark::State& state) {
    Rig rig;
    std::array<screen::ScreenItem, 8> items{};
    std::array<screen::ScreenLabel, 8> labels{};
    for (std::size_t i = 0; i < items.size(); ++i) {
        // Boxes 30 pixels high every 40 pixels, their tops running from 60 to 340, so none
        // overlap.
        const auto y = static_cast<std::int16_t>(60 + 40 * i);
        items[i] = {200, y, 440, static_cast<std::int16_t>(y + 30)};
        // The empty text makes the label fall back on message 1, which text() answers with a real
        // string to draw.
        labels[i] = {"", 1, 220, static_cast<std::int16_t>(y + 5)};
    }
    screen::Screen s{"Main Menu", 0, items.data(), 8, 8, labels.data(), 8};
    for (auto _ : state) screen::draw_screen(rig.context, s);
}
BENCHMARK(draw_screen);

}  // namespace

BENCHMARK_MAIN();
