// What a launcher shares with the game it starts: memory the game reads and
// writes in place at its real-mode linear address, and a handler the game
// reaches by raising a software interrupt. The host build keeps both in its
// machine, the DOS build in the program's own data and interrupt entries.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>

namespace platform::game_link {

// Zeroed memory the game reaches by its linear address; freed when it goes.
class SharedMemory {
  public:
    // Nullopt, with `error` set, when there is no memory for it.
    static std::optional<SharedMemory> allocate(std::uint16_t bytes, std::string& error);

    SharedMemory(SharedMemory&& other) noexcept;
    SharedMemory& operator=(SharedMemory&&) = delete;
    SharedMemory(const SharedMemory&) = delete;
    ~SharedMemory();

    std::span<std::uint8_t> bytes() const;
    // The linear address of `offset` bytes into the memory.
    std::uint32_t linear(std::uint16_t offset = 0) const;

    struct State;

  private:
    explicit SharedMemory(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

// Called inside the game's interrupt; the game's registers go back unchanged.
using InterruptHandler = void (*)(void* context);

// A handler on a software-interrupt vector; what the vector held before is
// put back when it goes (or at unhook()).
class HookedInterrupt {
  public:
    enum class Failure { none, no_entry, no_vector };
    struct Result;
    // `choose` gets a test for a free vector (null, or pointing at an IRET
    // byte; the host hooks it as it finds it free, so that two launchers
    // never take the same one) and gives the vector it chose, 0 for none; a
    // vector it gives without the test is hooked whatever it holds.
    // `stack_bytes` is the size of the stack the handler runs on, 0 for the
    // usual one (the host's handlers run on its own stack).
    using Chooser = std::function<int(const std::function<bool(int vector)>& is_free)>;
    static Result hook(InterruptHandler handler, void* context, const Chooser& choose,
                       std::size_t stack_bytes = 0);

    HookedInterrupt(HookedInterrupt&& other) noexcept;
    HookedInterrupt& operator=(HookedInterrupt&&) = delete;
    HookedInterrupt(const HookedInterrupt&) = delete;
    ~HookedInterrupt();

    int vector() const;
    // Puts the vector back and removes the handler's entry now.
    void unhook();

    struct State;

  private:
    explicit HookedInterrupt(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

struct HookedInterrupt::Result {
    std::optional<HookedInterrupt> hooked;
    Failure failure = Failure::none;
};

}  // namespace platform::game_link
