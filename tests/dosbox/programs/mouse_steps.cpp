// MOUSESTP: a mouse driver for the tests, resident on INT 33h in front of
// the one there: its function 3 gives a fixed walk of the mouse, one step
// every 100 calls (at (1, 1), then at (144, 370), the left button pressed
// there and released); every other function goes on to the driver before.
#include <cstdint>
#include <cstdio>

#include "dos/runtime/interrupts.h"
#include "dos/runtime/program.h"

namespace {

constexpr std::uint8_t mouse_vector = 0x33;
constexpr std::uint16_t mouse_state = 0x0003;
constexpr std::uint32_t calls_a_step = 100;

struct Step {
    std::uint16_t buttons;
    std::uint16_t x, y;
};
constexpr Step steps[] = {{0, 1, 1}, {0, 144, 370}, {1, 144, 370}, {0, 144, 370}};

class Mouse final : public dos::InterruptHandler {
  public:
    dos::InterruptAction on_interrupt(dos::Registers& regs) override {
        if (regs.ax != mouse_state)
            return dos::InterruptAction::chain;
        std::uint32_t step = calls_ / calls_a_step;
        constexpr std::uint32_t last = sizeof steps / sizeof steps[0] - 1;
        if (step > last)
            step = last;
        ++calls_;
        regs.bx = steps[step].buttons;
        regs.cx = steps[step].x;
        regs.dx = steps[step].y;
        return dos::InterruptAction::served;
    }

  private:
    std::uint32_t calls_ = 0;
};

Mouse mouse;

}  // namespace

int main() {
    auto entry = dos::InterruptEntry::claim(mouse, 512);
    if (!entry)
        return 1;
    static dos::VectorHook hook(mouse_vector, *entry);
    std::printf("mouse steps resident\n");
    dos::stay_resident(0);
}
