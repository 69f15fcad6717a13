// A resident program: hooks the first free vector of 0x60 to 0x66 and
// stays resident. Its handler answers function 0x5654 with AX = 0x4F4B, BX
// = its PSP and CX:DX = the vector's previous contents, and function
// 0x5652 by putting the vector back and freeing its memory (AX = 0; the
// carry set when the vector no longer points at it).
#include <cstdio>
#include <optional>

#include "dos/runtime/interrupts.h"
#include "dos/runtime/program.h"

namespace {

constexpr std::uint16_t query = 0x5654;
constexpr std::uint16_t remove_request = 0x5652;

class Resident final : public dos::InterruptHandler {
  public:
    dos::InterruptAction on_interrupt(dos::Registers& regs) override {
        if (regs.ax == query) {
            regs.ax = 0x4F4B;
            regs.bx = dos::psp_segment();
            regs.cx = previous.segment;
            regs.dx = previous.offset;
            regs.set_carry(false);
            return dos::InterruptAction::served;
        }
        if (regs.ax == remove_request) {
            const bool ours = dos::get_vector(vector) == address;
            if (ours) {
                dos::set_vector(vector, previous);
                dos::free_program_memory(dos::psp_segment());
                regs.ax = 0;
            }
            regs.set_carry(!ours);
            return dos::InterruptAction::served;
        }
        return dos::InterruptAction::chain;
    }

    std::uint8_t vector = 0;
    dos::FarPointer previous;
    dos::FarPointer address;
};

Resident resident;

std::uint8_t free_vector() {
    for (std::uint8_t v = 0x60; v <= 0x66; ++v)
        if (dos::get_vector(v).is_null())
            return v;
    return 0;
}

}  // namespace

int main() {
    const std::uint8_t vector = free_vector();
    if (vector == 0) {
        std::printf("no free vector\n");
        return 1;
    }
    auto entry = dos::InterruptEntry::claim(resident, 512);
    if (!entry)
        return 1;
    dos::VectorHook hook(vector, *entry);
    resident.vector = vector;
    resident.previous = hook.previous();
    resident.address = entry->address();
    std::printf("resident on vector 0x%x\n", vector);
    dos::stay_resident(0);
}
