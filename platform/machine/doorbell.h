// The doorbell: a call to another process's entry goes through a
// request/reply slot in memory shared with the entry's owner, with futex
// wake-ups both ways. The connection's socket stays: it carries the set-up
// (the pages go over it to a peer already checked to be our user), and its
// hang-up tells a caller that the owner has gone.
#pragma once

#include <signal.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/machine/machine.h"
#include "platform/unique_fd.h"

namespace platform::machine::detail {

enum class TransportKind { socket, doorbell };
// VSDOS_TRANSPORT: "socket" keeps every call on the socket; anything else,
// or nothing, asks for the doorbell. Read when a connection is made or asked.
TransportKind chosen_transport();

// What a caller sends to ask for a doorbell, and what the owner answers.
// Their size is neither the socket request's nor its reply's, so that an
// owner that only knows the socket closes a connection that asks.
constexpr std::uint32_t doorbell_magic = 0x42445356;  // "VSDB"
struct DoorbellAsk {
    std::uint32_t magic = doorbell_magic;
    std::uint32_t version = 1;
    std::uint64_t reserved = 0;
};
constexpr std::uint32_t no_slot = 0xFFFFFFFF;
struct DoorbellGrant {
    std::uint32_t magic = doorbell_magic;
    std::uint32_t slot = no_slot;  // no_slot: refused, the connection stays on the socket
    std::uint32_t bytes = 0;       // the size of the pages passed with it
    std::uint32_t reserved = 0;
};
static_assert(sizeof(DoorbellAsk) == 16 && sizeof(DoorbellGrant) == 16);

// The shared pages: a header with the owner's bell, then one slot for each
// connection. The words are used through std::atomic_ref.
struct alignas(64) DoorbellHeader {
    std::uint32_t bell = 0;  // bumped by every request, and by the owner's fd watcher
    std::uint32_t owner_sleeping = 0;
};
struct alignas(64) DoorbellSlot {
    std::uint32_t request_seq = 0;  // bumped by the caller once its request is in place
    std::uint32_t taken_seq = 0;    // the request the owner has started on
    std::uint32_t reply_seq = 0;    // the request whose reply is in place
    std::uint32_t caller_sleeping = 0;
    std::uint16_t index = 0;   // the entry called
    std::uint16_t status = 0;  // a CallStatus
    Registers regs;
};
constexpr std::size_t doorbell_bytes = 16384;
constexpr std::size_t doorbell_slots =
    (doorbell_bytes - sizeof(DoorbellHeader)) / sizeof(DoorbellSlot);

// A shared mapping, unmapped when the object goes.
class SharedPages {
  public:
    SharedPages() = default;
    SharedPages(void* at, std::size_t bytes) : at_(at), bytes_(bytes) {}
    SharedPages(SharedPages&& other) noexcept;
    SharedPages& operator=(SharedPages&& other) noexcept;
    SharedPages(const SharedPages&) = delete;
    SharedPages& operator=(const SharedPages&) = delete;
    ~SharedPages();
    DoorbellHeader& header() const { return *static_cast<DoorbellHeader*>(at_); }
    DoorbellSlot& slot(std::size_t i) const {
        return reinterpret_cast<DoorbellSlot*>(static_cast<DoorbellHeader*>(at_) + 1)[i];
    }
    explicit operator bool() const { return at_ != nullptr; }

  private:
    void* at_ = nullptr;
    std::size_t bytes_ = 0;
};

struct Owner;

// The caller's side of one connection's doorbell.
class DoorbellLine {
  public:
    // Asks over `socket_fd` (connected, its peer checked); nullopt with
    // `closed` set when the owner closed the connection instead of answering
    // (an owner that speaks only the socket), nullopt alone when it refused.
    static std::optional<DoorbellLine> ask(int socket_fd, bool& closed);

    enum class Outcome {
        answered,   // `status` and, when ok, `regs` hold the reply
        not_taken,  // the owner closed the connection before it took the request
        lost,       // the owner went while the request was its
    };
    Outcome call(int socket_fd, const Owner& owner, std::uint16_t index, Registers& regs,
                 CallStatus& status);

  private:
    DoorbellLine(SharedPages pages, std::size_t slot) : pages_(std::move(pages)), slot_(slot) {}
    SharedPages pages_;
    std::size_t slot_ = 0;
    std::uint32_t last_seq_ = 0;
};

class FdWatcher;

// The owner's side: the pages every doorbell connection gets a slot in, and
// a thread that watches the owner's sockets (and the fd it waits for) while
// the owner sleeps on its bell.
class DoorbellOwner {
  public:
    static std::unique_ptr<DoorbellOwner> create();
    ~DoorbellOwner();
    DoorbellOwner(const DoorbellOwner&) = delete;
    DoorbellOwner& operator=(const DoorbellOwner&) = delete;

    // Sends a grant on `socket_fd`, with the pages when a slot is free;
    // gives the slot, or -1 when none was given.
    int grant(int socket_fd);
    void free_slot(int slot);
    bool has_slots() const;

    // Runs the requests waiting in the slots; gives how many ran.
    using Runner = void (*)(std::uint16_t index, Registers& regs, CallStatus& status);
    int serve_slots(Runner run);

    // Watching the fds: started before a sleep, stopped before the wait
    // returns (stop() gives true when a signal interrupted the watch).
    void watch(const std::vector<int>& fds, const sigset_t* mask);
    bool watching() const;
    bool watch_reported() const;
    bool stop_watching();

    // Sleeps until the bell rings or the watcher reports, until `deadline`
    // (none: no limit); runs what rings meanwhile. False when a signal
    // interrupted the sleep.
    bool sleep(std::optional<std::chrono::steady_clock::time_point> deadline, Runner run);

  private:
    DoorbellOwner(UniqueFd memfd, SharedPages pages);
    struct SlotState {
        bool used = false;
        bool busy = false;  // its request runs now (a handler may serve again inside)
        std::uint32_t served_seq = 0;
    };
    UniqueFd memfd_;
    SharedPages pages_;
    std::vector<SlotState> slots_;
    std::unique_ptr<FdWatcher> watcher_;
};

}  // namespace platform::machine::detail
