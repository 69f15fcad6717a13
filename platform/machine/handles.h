// Handles for what a program holds on the machine: each releases its hold
// when it goes, so that no way out of a program can forget one. They move,
// and never copy.
#pragma once

#include <cstdint>
#include <optional>
#include <utility>

#include "platform/machine/machine.h"

namespace platform::machine {

// Paragraphs this process allocated; released when the handle goes.
class Allocation {
  public:
    // Nullopt when no block of `paragraphs` is free.
    static std::optional<Allocation> allocate(Machine& machine, std::uint16_t paragraphs);

    Allocation(Allocation&& other) noexcept;
    Allocation& operator=(Allocation&& other) noexcept;
    ~Allocation();

    std::uint16_t segment() const { return segment_; }
    // Releases the block now; the handle holds nothing afterwards.
    void release();

  private:
    Allocation(Machine& machine, std::uint16_t segment) : machine_(&machine), segment_(segment) {}
    Machine* machine_ = nullptr;
    std::uint16_t segment_ = 0;
};

// A handler entry of this process; removed (and its paragraph released)
// when the handle goes.
class InstalledEntry {
  public:
    // Nullopt when there is no room for the entry.
    static std::optional<InstalledEntry> install(Machine& machine, InterruptHandler handler,
                                                 void* context);

    InstalledEntry(InstalledEntry&& other) noexcept;
    InstalledEntry& operator=(InstalledEntry&& other) noexcept;
    ~InstalledEntry();

    FarPtr where() const { return where_; }
    void remove();

  private:
    InstalledEntry(Machine& machine, FarPtr where) : machine_(&machine), where_(where) {}
    Machine* machine_ = nullptr;
    FarPtr where_;
};

// A vector this process hooked; what it held before is put back when the
// handle goes.
class VectorHook {
  public:
    // Hooks the vector `choose` picks for `entry` (Machine::hook_chosen_vector);
    // nullopt when it picked none.
    static std::optional<VectorHook> hook_chosen(Machine& machine, FarPtr entry,
                                                 const Machine::VectorChooser& choose);

    VectorHook(VectorHook&& other) noexcept;
    VectorHook& operator=(VectorHook&& other) noexcept;
    ~VectorHook();

    int number() const { return number_; }
    FarPtr saved() const { return saved_; }
    void restore();

  private:
    VectorHook(Machine& machine, int number, FarPtr saved)
        : machine_(&machine), number_(number), saved_(saved) {}
    Machine* machine_ = nullptr;
    int number_ = 0;
    FarPtr saved_;
};

// A handler of this process that a program reaches through a vector: the
// entry is installed, what ended programs held is taken back, and the vector
// `choose` picks is hooked. When it goes, the vector is restored first and
// the entry removed after.
class HookedHandler {
  public:
    enum class Failure { none, no_entry, no_vector };
    struct Result;
    static Result hook(Machine& machine, InterruptHandler handler, void* context,
                       const Machine::VectorChooser& choose);

    int vector() const { return hook_.number(); }
    FarPtr entry() const { return entry_.where(); }
    // Restores the vector and removes the entry now.
    void unhook();

  private:
    HookedHandler(InstalledEntry entry, VectorHook hook)
        : entry_(std::move(entry)), hook_(std::move(hook)) {}
    InstalledEntry entry_;  // declared first, so it goes after the hook
    VectorHook hook_;
};

struct HookedHandler::Result {
    std::optional<HookedHandler> handler;  // set when hooked
    Failure failure = Failure::none;
};

}  // namespace platform::machine
