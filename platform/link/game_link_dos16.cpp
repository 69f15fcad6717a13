// The game link on DOS: the shared memory is on the program's heap, in its
// data segment, and the handler is served through one of the runtime's
// interrupt entries.
#include <new>

#include "dos/runtime/exec.h"
#include "dos/runtime/far_memory.h"
#include "dos/runtime/interrupts.h"
#include "dos/runtime/program.h"
#include "platform/link/game_link.h"

namespace platform::game_link {

struct SharedMemory::State {
    std::unique_ptr<std::uint8_t[]> bytes;
    std::uint16_t size = 0;
};

std::optional<SharedMemory> SharedMemory::allocate(std::uint16_t bytes, std::string& error) {
    // The trailing () zeroes the bytes. Both allocations give null on failure instead of throwing,
    // and the test below looks at `state` before its `bytes`; whichever one succeeded is freed on
    // return.
    std::unique_ptr<std::uint8_t[]> memory(new (std::nothrow) std::uint8_t[bytes]());
    auto state = std::unique_ptr<State>(new (std::nothrow) State{std::move(memory), bytes});
    if (!state || !state->bytes) {
        error = "not enough memory for the control blocks";
        return std::nullopt;
    }
    return SharedMemory(std::move(state));
}

SharedMemory::SharedMemory(std::unique_ptr<State> state) : state_(std::move(state)) {}
SharedMemory::SharedMemory(SharedMemory&& other) noexcept = default;
SharedMemory::~SharedMemory() = default;

std::span<std::uint8_t> SharedMemory::bytes() const {
    return {state_->bytes.get(), state_->size};
}

std::uint32_t SharedMemory::linear(std::uint16_t offset) const {
    // Where the game finds it: the data segment while the game runs.
    const auto at = reinterpret_cast<std::uintptr_t>(state_->bytes.get() + offset);
    // The near pointer gives only the offset, and the segment comes from child_data_segment().
    // FarPointer takes the offset first: offset 0x0200 in segment 0x2000 is linear 0x20200.
    return ::dos::FarPointer{static_cast<std::uint16_t>(at), ::dos::child_data_segment()}.linear();
}

namespace {

constexpr std::uint8_t iret_instruction = 0xCF;

// Ties the runtime's interrupt entry to the plain handler and context. The registers are left
// untouched, so the game gets back what it had.
class Served final : public ::dos::InterruptHandler {
  public:
    Served(game_link::InterruptHandler handler, void* context)
        : handler_(handler), context_(context) {}
    ::dos::InterruptAction on_interrupt(::dos::Registers&) override {
        handler_(context_);
        return ::dos::InterruptAction::served;
    }

  private:
    game_link::InterruptHandler handler_ = nullptr;
    void* context_ = nullptr;
};

::dos::FarPointer vector_contents(int vector) {
    // Each vector takes four bytes in segment 0, offset word first: vector 0x60 has its offset at
    // 0x180 and its segment at 0x182.
    const auto entry = static_cast<std::uint16_t>(4 * vector);
    return {::dos::peek16({entry, 0}), ::dos::peek16({static_cast<std::uint16_t>(entry + 2), 0})};
}

bool is_free(int vector) {
    if (vector < 1 || vector > 255)
        return false;
    const ::dos::FarPointer contents = vector_contents(vector);
    // The null test comes first, so that a null vector is not followed to the byte at 0:0.
    return contents.is_null() || ::dos::peek8(contents) == iret_instruction;
}

}  // namespace

// Members are destroyed in reverse order, so the hook goes before the entry it points at, and the
// entry before the handler it calls.
struct HookedInterrupt::State {
    Served served;
    std::optional<::dos::InterruptEntry> entry;
    std::optional<::dos::VectorHook> hook;
};

HookedInterrupt::Result HookedInterrupt::hook(InterruptHandler handler, void* context,
                                              const Chooser& choose, std::size_t stack_bytes) {
    // The entry keeps the handler's address, which stays while the object moves.
    auto state = std::unique_ptr<State>(new (std::nothrow) State{{handler, context}, {}, {}});
    if (!state)
        return {std::nullopt, Failure::no_entry};
    // The entry is claimed before a vector is chosen; if the choice then fails, destroying `state`
    // gives the entry back.
    std::optional<::dos::InterruptEntry> entry = ::dos::InterruptEntry::claim(
        state->served, stack_bytes != 0 ? stack_bytes : ::dos::InterruptEntry::default_stack_bytes);
    if (!entry)
        return {std::nullopt, Failure::no_entry};
    state->entry.emplace(std::move(*entry));
    const int vector = choose(is_free);
    // The range is checked before the cast below, which would turn 256 into vector 0.
    if (vector < 1 || vector > 255)
        return {std::nullopt, Failure::no_vector};
    state->hook.emplace(static_cast<std::uint8_t>(vector), *state->entry);
    return {HookedInterrupt(std::move(state)), Failure::none};
}

HookedInterrupt::HookedInterrupt(std::unique_ptr<State> state) : state_(std::move(state)) {}
HookedInterrupt::HookedInterrupt(HookedInterrupt&& other) noexcept = default;

HookedInterrupt::~HookedInterrupt() {
    // A moved-from object has no state, and unhook() would dereference null.
    if (state_)
        unhook();
}

int HookedInterrupt::vector() const {
    return state_->hook ? state_->hook->vector() : 0;
}

void HookedInterrupt::unhook() {
    // The vector is put back first; the other way round, an interrupt could reach an entry already
    // given up. Resetting an empty optional does nothing, so the destructor may follow an explicit
    // unhook().
    state_->hook.reset();
    state_->entry.reset();
}

}  // namespace platform::game_link
