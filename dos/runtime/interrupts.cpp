#include "dos/runtime/interrupts.h"

#include <array>
#include <cstddef>
#include <new>
#include <utility>

#include "dos/runtime/program.h"

namespace {

// A 32-bit register as pushed by PUSHAD; handlers see and change its low half.
struct Wide {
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

struct Slot {
    dos::InterruptHandler* handler = nullptr;
    dos::FarPointer chain;
};

// The slot whose handler runs now, -1 outside every handler.
int running_slot = -1;

// Room below a far call's local for its frames down to the target's.
constexpr std::uint32_t far_call_frame_bytes = 128;

std::array<Slot, dos::InterruptEntry::slots> entry_slots;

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

extern "C" {
// The record of hooked vectors, in a program that runs children
// (hooked_vectors.cpp); absent elsewhere.
[[gnu::weak]] void vs_remember_hook(std::uint8_t vector, dos::FarPointer previous);
[[gnu::weak]] void vs_forget_hook(std::uint8_t vector);
void vs_raise_interrupt(std::uint32_t vector, dos::Registers* regs);
extern char vs_stack_top[];
void vs_far_call(std::uint32_t target, dos::Registers* regs);
void vs_interrupt_entry_0();
void vs_interrupt_entry_1();
void vs_interrupt_entry_2();
void vs_interrupt_entry_3();
void vs_far_entry_0();
void vs_far_entry_1();
void vs_far_entry_2();
void vs_far_entry_3();
// Where each entry's stack starts (its top), read by interrupt.S.
std::uint32_t vs_interrupt_stack_tops[dos::InterruptEntry::slots];

void vs_dispatch_interrupt(std::uint32_t slot, InterruptFrame* frame) {
    Slot& s = entry_slots[slot];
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

std::optional<InterruptEntry> InterruptEntry::claim(InterruptHandler& handler,
                                                    std::size_t stack_bytes) {
    for (int slot = 0; slot < slots; ++slot) {
        if (entry_slots[slot].handler != nullptr)
            continue;
        std::unique_ptr<std::byte[]> stack;
        std::uintptr_t top = reinterpret_cast<std::uintptr_t>(vs_stack_top) & ~3u;
        if (stack_bytes != on_program_stack) {
            stack.reset(new (std::nothrow) std::byte[stack_bytes]);
            if (!stack)
                return std::nullopt;
            // The stack grows down from its end, kept 4-byte aligned.
            top = reinterpret_cast<std::uintptr_t>(stack.get() + stack_bytes) & ~3u;
        }
        vs_interrupt_stack_tops[slot] = static_cast<std::uint32_t>(top);
        entry_slots[slot] = {&handler, {}};
        return InterruptEntry(slot, std::move(stack));
    }
    return std::nullopt;
}

InterruptEntry::InterruptEntry(int slot, std::unique_ptr<std::byte[]> stack)
    : slot_(slot), stack_(std::move(stack)) {}

InterruptEntry::InterruptEntry(InterruptEntry&& other) noexcept
    : slot_(std::exchange(other.slot_, -1)), stack_(std::move(other.stack_)) {}

InterruptEntry::~InterruptEntry() {
    if (slot_ >= 0)
        entry_slots[slot_] = {};
}

namespace {

using Entry = void (*)();

FarPointer code_address(Entry entry) {
    const auto offset = reinterpret_cast<std::uintptr_t>(entry);
    return {static_cast<std::uint16_t>(offset), code_segment()};
}

}  // namespace

FarPointer InterruptEntry::address() const {
    static constexpr std::array<Entry, slots> entries = {
        vs_interrupt_entry_0, vs_interrupt_entry_1, vs_interrupt_entry_2, vs_interrupt_entry_3};
    return code_address(entries[slot_]);
}

FarPointer InterruptEntry::far_call_address() const {
    static constexpr std::array<Entry, slots> entries = {vs_far_entry_0, vs_far_entry_1,
                                                         vs_far_entry_2, vs_far_entry_3};
    return code_address(entries[slot_]);
}

void InterruptEntry::chain_to(FarPointer previous) {
    entry_slots[slot_].chain = previous;
}

VectorHook::VectorHook(std::uint8_t vector, FarPointer target)
    : vector_(vector), previous_(get_vector(vector)), hooked_(true) {
    if (vs_remember_hook != nullptr)
        vs_remember_hook(vector, previous_);
    set_vector(vector, target);
}

VectorHook::VectorHook(std::uint8_t vector, InterruptEntry& entry)
    : vector_(vector), previous_(get_vector(vector)), hooked_(true) {
    entry.chain_to(previous_);
    if (vs_remember_hook != nullptr)
        vs_remember_hook(vector, previous_);
    set_vector(vector, entry.address());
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
