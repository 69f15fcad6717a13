// The game link on the host: shared memory and handler entries of the
// machine.
#include <algorithm>
#include <utility>

#include "platform/link/game_link.h"
#include "platform/machine/handles.h"
#include "platform/machine/machine.h"

namespace platform::game_link {

// The requested size is kept beside the allocation because the allocation is counted in whole
// paragraphs and may be larger; bytes() spans only what was asked for.
struct SharedMemory::State {
    machine::Machine* machine = nullptr;
    machine::Allocation allocation;
    std::uint16_t bytes = 0;
};

std::optional<SharedMemory> SharedMemory::allocate(std::uint16_t bytes, std::string& error) {
    machine::Machine* m = machine::Machine::open(error);
    if (m == nullptr)
        return std::nullopt;
    // Rounds up to 16-byte paragraphs: 20 bytes give 35 / 16 = 2. The sum is taken in 32 bits so
    // that 65535 + 15 cannot wrap; it gives 4096.
    const auto paragraphs = static_cast<std::uint16_t>((std::uint32_t{bytes} + 15) / 16);
    std::optional<machine::Allocation> allocation = machine::Allocation::allocate(*m, paragraphs);
    if (!allocation) {
        error = "no machine memory left for the control blocks";
        return std::nullopt;
    }
    SharedMemory memory(std::make_unique<State>(State{m, std::move(*allocation), bytes}));
    // The block is zeroed through the same view callers get, so the padding in the last paragraph
    // is left alone.
    const std::span<std::uint8_t> all = memory.bytes();
    std::fill(all.begin(), all.end(), std::uint8_t{0});
    return memory;
}

SharedMemory::SharedMemory(std::unique_ptr<State> state) : state_(std::move(state)) {}
SharedMemory::SharedMemory(SharedMemory&& other) noexcept = default;
SharedMemory::~SharedMemory() = default;

// The view is worked out from the segment at each call. A moved-from object has no state, so
// neither this nor linear() may be called on it.
std::span<std::uint8_t> SharedMemory::bytes() const {
    return {state_->machine->memory() + linear(), state_->bytes};
}

std::uint32_t SharedMemory::linear(std::uint16_t offset) const {
    return machine::FarPtr{state_->allocation.segment(), offset}.linear();
}

// This record, not the caller's context, is what the machine hands to entry(). `hooked` stays
// empty until hook() has succeeded.
struct HookedInterrupt::State {
    InterruptHandler handler = nullptr;
    void* context = nullptr;
    std::optional<machine::HookedHandler> hooked;
};

namespace {

// Unwraps the state and passes on the caller's own context; the registers go no further.
void entry(machine::Registers& /*regs*/, void* context) {
    auto* state = static_cast<HookedInterrupt::State*>(context);
    state->handler(state->context);
}

}  // namespace

HookedInterrupt::Result HookedInterrupt::hook(InterruptHandler handler, void* context,
                                              const Chooser& choose, std::size_t /*stack_bytes*/) {
    std::string error;
    machine::Machine* m = machine::Machine::open(error);
    if (m == nullptr)
        return {std::nullopt, Failure::no_entry};
    // The entry gets the state's address, which stays while the object moves.
    auto state = std::make_unique<State>();
    // Both are set before the hook is made, since entry() reads them whenever it is called.
    state->handler = handler;
    state->context = context;
    auto [hooked, failure] = machine::HookedHandler::hook(*m, entry, state.get(), choose);
    if (failure == machine::HookedHandler::Failure::no_entry)
        return {std::nullopt, Failure::no_entry};
    if (failure == machine::HookedHandler::Failure::no_vector)
        return {std::nullopt, Failure::no_vector};
    state->hooked = std::move(hooked);
    return {HookedInterrupt(std::move(state)), Failure::none};
}

HookedInterrupt::HookedInterrupt(std::unique_ptr<State> state) : state_(std::move(state)) {}
HookedInterrupt::HookedInterrupt(HookedInterrupt&& other) noexcept = default;

// The hook goes before the state that entry() reads is freed. After a move state_ is null, and
// unhook() would dereference it.
HookedInterrupt::~HookedInterrupt() {
    if (state_)
        unhook();
}

int HookedInterrupt::vector() const {
    return state_->hooked ? state_->hooked->vector() : 0;
}

// `hooked` stays engaged, so the destructor unhooks again after an explicit call;
// HookedHandler::unhook() has to accept that.
void HookedInterrupt::unhook() {
    if (state_->hooked)
        state_->hooked->unhook();
}

}  // namespace platform::game_link
