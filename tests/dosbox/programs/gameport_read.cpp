// GAMEPORT: what the BIOS's joystick service (INT 15h AH=84h) gives, as
// "axes X1 Y1 X2 Y2 buttons XX" (the buttons byte: bits 4 to 7, active low),
// or "no gameport" when it sets the carry flag.
#include <cstdint>
#include <cstdio>

#include "dos/runtime/interrupts.h"
#include "dos/runtime/program.h"

namespace {

constexpr std::uint8_t bios_services = 0x15;
constexpr std::uint8_t joystick_service = 0x84;

}  // namespace

int main() {
    dos::Registers buttons = dos::program_registers();
    buttons.set_ah(joystick_service);
    buttons.dx = 0;
    dos::raise_interrupt(bios_services, buttons);
    dos::Registers axes = dos::program_registers();
    axes.set_ah(joystick_service);
    axes.dx = 1;
    dos::raise_interrupt(bios_services, axes);
    if (buttons.carry() || axes.carry()) {
        std::printf("no gameport\n");
        return 1;
    }
    std::printf("axes %u %u %u %u buttons %02X\n", axes.ax, axes.bx, axes.cx, axes.dx,
                buttons.al());
    return 0;
}
