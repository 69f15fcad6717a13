// Claiming interrupt entries and hooking vectors: what a program does
// before its handlers run (interrupts.cpp runs them).
#include <array>
#include <cstddef>
#include <new>
#include <utility>

#include "dos/runtime/interrupts.h"
#include "dos/runtime/program.h"
#include "dos/runtime/runtime_internal.h"

extern "C" {
extern char vs_stack_top[];
void vs_interrupt_entry_0();
void vs_interrupt_entry_1();
void vs_interrupt_entry_2();
void vs_interrupt_entry_3();
void vs_far_entry_0();
void vs_far_entry_1();
void vs_far_entry_2();
void vs_far_entry_3();
extern std::uint32_t vs_interrupt_stack_tops[dos::InterruptEntry::slots];
}

namespace dos {

namespace {

// A free slot, or -1.
int free_slot() {
    for (int slot = 0; slot < InterruptEntry::slots; ++slot)
        if (vs::interrupt_slots[slot].handler == nullptr)
            return slot;
    return -1;
}

// The stack grows down from its top, kept 4-byte aligned.
void set_stack_top(int slot, const void* top) {
    vs_interrupt_stack_tops[slot] =
        static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(top) & ~3u);
}

}  // namespace

std::optional<InterruptEntry> InterruptEntry::claim(InterruptHandler& handler,
                                                    std::size_t stack_bytes) {
    const int slot = free_slot();
    if (slot < 0)
        return std::nullopt;
    std::unique_ptr<std::byte[]> stack;
    const void* top = vs_stack_top;
    if (stack_bytes != on_program_stack) {
        stack.reset(new (std::nothrow) std::byte[stack_bytes]);
        if (!stack)
            return std::nullopt;
        top = stack.get() + stack_bytes;
    }
    set_stack_top(slot, top);
    vs::interrupt_slots[slot] = {&handler, {}};
    return InterruptEntry(slot, std::move(stack));
}

std::optional<InterruptEntry> InterruptEntry::claim(InterruptHandler& handler,
                                                    std::span<std::byte> stack) {
    const int slot = free_slot();
    if (slot < 0)
        return std::nullopt;
    set_stack_top(slot, stack.data() + stack.size());
    vs::interrupt_slots[slot] = {&handler, {}};
    return InterruptEntry(slot, nullptr);
}

InterruptEntry::InterruptEntry(int slot, std::unique_ptr<std::byte[]> stack)
    : slot_(slot), stack_(std::move(stack)) {}

InterruptEntry::InterruptEntry(InterruptEntry&& other) noexcept
    : slot_(std::exchange(other.slot_, -1)), stack_(std::move(other.stack_)) {}

InterruptEntry::~InterruptEntry() {
    if (slot_ >= 0)
        vs::interrupt_slots[slot_] = {};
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
    vs::interrupt_slots[slot_].chain = previous;
}

VectorHook::VectorHook(std::uint8_t vector, InterruptEntry& entry)
    : vector_(vector), previous_(get_vector(vector)), hooked_(true) {
    entry.chain_to(previous_);
    if (vs_remember_hook != nullptr)
        vs_remember_hook(vector, previous_);
    set_vector(vector, entry.address());
}

}  // namespace dos
