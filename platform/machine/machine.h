// The shared real-mode machine: 1 MiB of memory that every program of the
// machine maps, with the interrupt vector table in its first 1 KiB, paragraph
// allocation, and software interrupts served by the process that owns the
// handler entry a vector points at.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace platform::machine {

constexpr std::uint32_t memory_size_bytes = 1u << 20;

struct FarPtr {
    std::uint16_t segment = 0;
    std::uint16_t offset = 0;
    constexpr std::uint32_t linear() const { return (std::uint32_t{segment} << 4) + offset; }
    constexpr bool is_null() const { return segment == 0 && offset == 0; }
    friend constexpr bool operator==(FarPtr, FarPtr) = default;
};

// The register frame an interrupt call carries both ways.
struct Registers {
    std::uint16_t ax = 0, bx = 0, cx = 0, dx = 0, si = 0, di = 0, bp = 0, ds = 0, es = 0, flags = 0;
    friend constexpr bool operator==(const Registers&, const Registers&) = default;
};

enum class CallStatus {
    ok,
    null_vector,  // the vector holds 0000:0000
    owner_gone,   // the entry's owner process has ended
    bad_entry,    // the vector points at bytes that are not a handler entry
    reentered,    // the entry's handler is running: it raised itself again
    no_reply,     // the entry's owner lives but gave no reply within the bound (30 s)
};
const char* describe(CallStatus status);

// The name this program was started under, for its messages.
const char* program_name();

// Removes the memory file of the configured machine, so that the next open
// makes a fresh one (for a damaged file); the directory must pass the
// machine's checks.
void remove_memory_file();

// What this process does when the memory file is cut short while it maps it
// (another program truncated it). Either way, at the first fault zero memory
// of the process's own takes the mapping's place, so that the process goes
// on, and the machine cannot be opened again; a fault outside the mapping
// goes to the handler that was there before.
enum class LostMemory {
    // Says so once on standard error and makes the program end with status 1
    // however it ends: the suite's programs (the default).
    end_failed,
    // Says nothing and leaves the program's end alone: memory_lost_reason()
    // tells, for a library inside another program to report.
    reported,
};
// For the opens that follow.
void set_lost_memory(LostMemory handling);
// Why the memory is gone once it was cut short while in use; nullptr while
// it is whole.
const char* memory_lost_reason();

// Called in the owner's process with the caller's frame; changes it in place.
using InterruptHandler = void (*)(Registers& regs, void* context);

namespace detail {
struct State;
}

class Machine {
  public:
    // Opens (creating on first use) the machine named by VSDOS_MACHINE, by
    // default $XDG_RUNTIME_DIR/vsdos or /tmp/vsdos-<uid>. One per process;
    // nullptr with `error` set when the directory or memory file is unusable.
    static Machine* open(std::string& error);
    // Changes whenever this process opens the machine afresh (after a fork
    // or with another machine directory) or resets it: memory allocated in
    // an earlier session is not this process's any more.
    std::uint64_t session() const;
    Machine(const Machine&) = delete;
    Machine& operator=(const Machine&) = delete;

    std::uint8_t* memory();  // memory_size_bytes bytes, shared
    std::uint8_t read8(std::uint32_t linear) const;
    std::uint16_t read16(std::uint32_t linear) const;
    void write8(std::uint32_t linear, std::uint8_t value);
    void write16(std::uint32_t linear, std::uint16_t value);

    FarPtr vector(int number) const;
    void set_vector(int number, FarPtr value);
    std::uint8_t byte_at_vector(int number) const;  // the byte the vector points at

    // Paragraphs (16 bytes) owned by this process; nullopt when none are free.
    std::optional<std::uint16_t> allocate(std::uint16_t paragraphs);
    void release(std::uint16_t segment);

    // A handler entry in this process's memory (its first byte is never 0
    // or 0xCF). Calls reach `handler` only while this process serves.
    std::optional<FarPtr> install_entry(InterruptHandler handler, void* context);
    void remove_entry(FarPtr entry);

    // Points a vector at an entry and records the hook, so that the machine
    // can put `saved` back if this process dies without restoring it.
    void hook_vector(int number, FarPtr entry, FarPtr saved);
    // Hooks the vector only if it is free (null, or pointing at a 0xCF byte),
    // deciding under the machine lock so that two programs scanning at once
    // never take the same vector. Gives the saved contents; nullopt when the
    // vector is in use.
    std::optional<FarPtr> hook_free_vector(int number, FarPtr entry);
    // Chooses and hooks a vector for `entry`. `choose` gets a test that hooks
    // a free vector as it is found (hook_free_vector) and gives the number
    // it chose, 0 for none; a number it gives without that test (one the
    // user named) is hooked whatever it holds.
    struct HookedVector {
        int number = 0;  // 0: none was chosen, nothing hooked
        FarPtr saved;
    };
    using VectorChooser = std::function<int(const std::function<bool(int number)>& claim)>;
    HookedVector hook_chosen_vector(FarPtr entry, const VectorChooser& choose);
    // Puts `saved` back and forgets the hook.
    void restore_vector(int number, FarPtr saved);

    // Raises interrupt `number` with `regs`: returns at once for a vector
    // pointing at 0xCF, runs the owner's handler otherwise (in-process for the
    // resident driver and this process's own entries).
    CallStatus raise(int number, Registers& regs);
    // Calls the handler entry (or 0xCF byte) at `entry` directly, as raise()
    // does for the address a vector holds; the driver uses it for its event
    // handler.
    CallStatus call(FarPtr entry, Registers& regs);

    // Serves pending calls to this process's entries for up to `timeout_ms`.
    void serve(int timeout_ms);

    // Undoes the hooks and frees the memory of processes that have ended.
    void reclaim_dead_owners();

    // Wipes the machine back to a fresh one: all memory zero, no hooks, no
    // allocations, no driver.
    void reset();

  private:
    explicit Machine(detail::State& state) : state_(state) {}
    // This process's view of the machine: the mapped memory file and its
    // sockets (machine_internal.h).
    detail::State& state_;
};

}  // namespace platform::machine
