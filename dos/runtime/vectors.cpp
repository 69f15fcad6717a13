// What both targets build on raise_interrupt(): DOS calls, vectors and
// their hooks.
#include <utility>

#include "dos/runtime/interrupts.h"
#include "dos/runtime/runtime_internal.h"

namespace dos {

Registers call_dos(Registers regs) {
    raise_interrupt(0x21, regs);
    return regs;
}

FarPointer get_vector(std::uint8_t vector) {
    Registers regs;
    regs.ax = static_cast<std::uint16_t>(0x3500 | vector);
    regs = call_dos(regs);
    return {regs.bx, regs.es};
}

void set_vector(std::uint8_t vector, FarPointer target) {
    Registers regs;
    regs.ax = static_cast<std::uint16_t>(0x2500 | vector);
    regs.ds = target.segment;
    regs.dx = target.offset;
    call_dos(regs);
}

VectorHook::VectorHook(std::uint8_t vector, FarPointer target)
    : vector_(vector), previous_(get_vector(vector)), hooked_(true) {
    if (vs_remember_hook != nullptr)
        vs_remember_hook(vector, previous_);
    set_vector(vector, target);
}

VectorHook::VectorHook(VectorHook&& other) noexcept
    : vector_(other.vector_),
      previous_(other.previous_),
      hooked_(std::exchange(other.hooked_, false)) {}

void VectorHook::unhook() {
    if (hooked_) {
        set_vector(vector_, previous_);
        if (vs_forget_hook != nullptr)
            vs_forget_hook(vector_);
    }
    hooked_ = false;
}

}  // namespace dos
