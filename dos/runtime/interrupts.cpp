// Software interrupts: raising one with a register frame, far calls,
// reading and writing vectors, and the dispatch through which the entries
// of interrupt.S reach their handlers (interrupt_entries.cpp claims them).
#include "dos/runtime/interrupts.h"

#include <array>
#include <cstddef>

#include "dos/runtime/program.h"
#include "dos/runtime/runtime_internal.h"

namespace {

// A 32-bit register as pushed by PUSHAD; handlers see and change its low half.
struct Wide {
    // Two 16-bit halves keep the frame's alignment at 2; a 32-bit member would pad its 50 bytes to
    // 52.
    std::uint16_t low = 0;
    std::uint16_t high = 0;
};

// The frame an interrupt entry builds (interrupt.S).
struct InterruptFrame {
    std::uint16_t gs, fs, es, ds;
    Wide edi, esi, ebp, esp, ebx, edx, ecx, eax;
    dos::FarPointer chain;
    std::uint16_t ip, cs, flags;
};
static_assert(sizeof(InterruptFrame) == 50);
static_assert(offsetof(InterruptFrame, eax) == 36 && offsetof(InterruptFrame, flags) == 48);
static_assert(offsetof(dos::Registers, flags) == 18, "interrupt.S loads the registers by offset");

// The slot whose handler runs now, -1 outside every handler.
int running_slot = -1;

// Room below a far call's local for its frames down to the target's.
constexpr std::uint32_t far_call_frame_bytes = 128;

dos::Registers registers_of(const InterruptFrame& frame) {
    dos::Registers regs;
    regs.ax = frame.eax.low;
    regs.bx = frame.ebx.low;
    regs.cx = frame.ecx.low;
    regs.dx = frame.edx.low;
    regs.si = frame.esi.low;
    regs.di = frame.edi.low;
    regs.bp = frame.ebp.low;
    regs.ds = frame.ds;
    regs.es = frame.es;
    regs.flags = frame.flags;
    return regs;
}

// Leaves the high register halves, FS, GS, the saved ESP and the return address as the entry saved
// them.
void store(const dos::Registers& regs, InterruptFrame& frame) {
    frame.eax.low = regs.ax;
    frame.ebx.low = regs.bx;
    frame.ecx.low = regs.cx;
    frame.edx.low = regs.dx;
    frame.esi.low = regs.si;
    frame.edi.low = regs.di;
    frame.ebp.low = regs.bp;
    frame.ds = regs.ds;
    frame.es = regs.es;
    frame.flags = regs.flags;
}

}  // namespace

namespace vs {

std::array<InterruptSlot, dos::InterruptEntry::slots> interrupt_slots;

}  // namespace vs

extern "C" {
void vs_raise_interrupt(std::uint32_t vector, dos::Registers* regs);
void vs_far_call(std::uint32_t target, dos::Registers* regs);
// Where each entry's stack starts (its top), read by interrupt.S.
std::uint32_t vs_interrupt_stack_tops[dos::InterruptEntry::slots];

void vs_dispatch_interrupt(std::uint32_t slot, InterruptFrame* frame) {
    vs::InterruptSlot& s = vs::interrupt_slots[slot];
    dos::Registers regs = registers_of(*frame);
    const int outer_slot = running_slot;
    running_slot = static_cast<int>(slot);
    const dos::InterruptAction action =
        s.handler != nullptr ? s.handler->on_interrupt(regs) : dos::InterruptAction::chain;
    running_slot = outer_slot;
    store(regs, *frame);
    frame->chain = action == dos::InterruptAction::chain ? s.chain : dos::FarPointer{};
}
}

namespace dos {

void raise_interrupt(std::uint8_t vector, Registers& regs) {
    vs_raise_interrupt(vector, &regs);
}

void far_call(FarPointer target, Registers& regs) {
    // Called from a handler, its entry's stack starts again below this call.
    const int slot = running_slot;
    std::uint32_t top = 0;
    if (slot >= 0) {
        top = vs_interrupt_stack_tops[slot];
        vs_interrupt_stack_tops[slot] =
            (static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(&top)) & ~3u) -
            far_call_frame_bytes;
    }
    vs_far_call(std::uint32_t{target.segment} << 16 | target.offset, &regs);
    if (slot >= 0)
        vs_interrupt_stack_tops[slot] = top;
}

}  // namespace dos
