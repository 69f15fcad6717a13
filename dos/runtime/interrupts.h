// Software interrupts: raising one with a register frame, reading and
// writing vectors, and handler entries that serve a vector with C++ code.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include "dos/runtime/registers.h"

namespace dos {

// Raises interrupt `vector` with `regs` loaded (DS and ES as given) and
// stores every register and the flags the handler gave back into `regs`.
// The handler is entered as by INT: flags pushed, interrupts disabled.
void raise_interrupt(std::uint8_t vector, Registers& regs);

// Far-calls `target` with `regs` loaded (DS and ES as given), as a mouse
// driver calls an event handler, which returns by RETF, and stores the
// registers it gave back into `regs`. From inside an entry's handler, an
// entry raised meanwhile (the target calling the driver again) runs below
// this call on the entry's stack, not over it.
void far_call(FarPointer target, Registers& regs);

// INT 21h with `regs`; gives the registers back.
Registers call_dos(Registers regs);

// INT 21h functions 35h and 25h.
FarPointer get_vector(std::uint8_t vector);
void set_vector(std::uint8_t vector, FarPointer target);

// What a handler did with an interrupt: served it (the caller gets the
// registers and flags the handler left), or passed it on to the handler the
// vector held before (with the registers the handler left).
enum class InterruptAction : std::uint8_t { served, chain };

class InterruptHandler {
  public:
    // Runs inside the interrupt, on the entry's own stack, with DS, ES and
    // SS the program's data segment. `regs` holds the caller's registers
    // and flags; changing them changes what the caller gets.
    virtual InterruptAction on_interrupt(Registers& regs) = 0;

  protected:
    ~InterruptHandler() = default;
};

// The 16-bit target only (a 32-bit program's code cannot be entered from
// real mode). An interrupt entry: a far address that, raised as an interrupt, saves
// the caller's registers on the caller's stack, switches to the program's
// data segment and to a stack of its own taken from the heap (unless the
// caller already runs on the program's stack), calls the handler, and
// returns from the interrupt with the handler's registers and flags, or
// passes the interrupt on. There are `slots` entries in a program; one is
// held while the object lives. An entry is not reentered from another
// program while it runs.
class InterruptEntry {
  public:
    static constexpr int slots = 4;
    static constexpr std::size_t default_stack_bytes = 2048;
    // The entry runs on the program's own stack, from its top: for a
    // resident program, whose main flow has ended when the interrupt comes.
    static constexpr std::size_t on_program_stack = 0;

    // Empty when every entry is in use or the stack cannot be allocated.
    static std::optional<InterruptEntry> claim(InterruptHandler& handler,
                                               std::size_t stack_bytes = default_stack_bytes);
    // The entry runs on `stack`, which the caller keeps while the entry
    // lives: a resident part's own stack. Empty when every entry is in use.
    static std::optional<InterruptEntry> claim(InterruptHandler& handler,
                                               std::span<std::byte> stack);

    InterruptEntry(InterruptEntry&& other) noexcept;
    InterruptEntry& operator=(InterruptEntry&&) = delete;
    InterruptEntry(const InterruptEntry&) = delete;
    ~InterruptEntry();

    FarPointer address() const;
    // The same entry for a caller that far-calls it (returns with the
    // handler's flags through IRET, as if raised). Chaining from it is not
    // meant: the next handler would return to the caller by IRET too.
    FarPointer far_call_address() const;
    // Where InterruptAction::chain goes; null passes nothing on (served).
    void chain_to(FarPointer previous);

  private:
    InterruptEntry(int slot, std::unique_ptr<std::byte[]> stack);

    int slot_ = -1;
    std::unique_ptr<std::byte[]> stack_;
};

// Points a vector at a target and puts the old contents back when it goes
// (or at unhook()). Hooking an entry also makes the entry chain to the old
// contents.
class VectorHook {
  public:
    VectorHook(std::uint8_t vector, FarPointer target);
    VectorHook(std::uint8_t vector, InterruptEntry& entry);
    VectorHook(VectorHook&& other) noexcept;
    VectorHook& operator=(VectorHook&&) = delete;
    VectorHook(const VectorHook&) = delete;
    ~VectorHook() { unhook(); }

    std::uint8_t vector() const { return vector_; }
    FarPointer previous() const { return previous_; }
    void unhook();

  private:
    std::uint8_t vector_ = 0;
    FarPointer previous_;
    bool hooked_ = false;
};

}  // namespace dos
