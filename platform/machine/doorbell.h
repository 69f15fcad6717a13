// The doorbell: a call to another process's entry goes through a
// request/reply slot in a page that the caller shares with the entry's
// owner alone, and rings the owner's bell, with futex wake-ups both ways. The connection's socket
// stays: it carries the set-up (the pages go over it to a peer already checked to be our user), and
// its hang-up tells a caller that the owner has gone.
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
// owner that only knows the socket closes a connection that asks. An owner
// refuses a version it does not know, and a caller takes only the pages of
// its own version, so that either falls back to the socket.
constexpr std::uint32_t doorbell_magic = 0x42445356;  // "VSDB"
constexpr std::uint32_t doorbell_version = 2;
struct DoorbellAsk {
    std::uint32_t magic = doorbell_magic;
    std::uint32_t version = doorbell_version;
    std::uint64_t reserved = 0;
};
constexpr std::uint32_t no_slot = 0xFFFFFFFF;
struct DoorbellGrant {
    std::uint32_t magic = doorbell_magic;
    std::uint32_t slot = no_slot;  // no_slot: refused, the connection stays on the socket
    std::uint32_t bytes = 0;       // the size of each of the two pages passed with it
    std::uint32_t reserved = 0;
};
static_assert(sizeof(DoorbellAsk) == 16 && sizeof(DoorbellGrant) == 16);

// A grant passes two pages: the owner's bell, which every caller rings, and
// the caller's slot, a page of its own that no other caller is given. The
// words are used through std::atomic_ref. Both pages are sealed against
// shrinking and growing, so that no holder can make another's mapping fault.
struct alignas(64) DoorbellHeader {
    std::uint32_t bell = 0;  // bumped by every request, and by the owner's fd watcher
};
struct alignas(64) DoorbellSlot {
    std::uint32_t request_seq = 0;  // bumped by the caller once its request is in place
    std::uint32_t taken_seq = 0;    // the request the owner has started on
    std::uint32_t reply_seq = 0;    // the request whose reply is in place
    std::uint32_t caller_sleeping = 0;
    std::uint32_t owner_sleeping = 0;  // set by the owner while it sleeps on its bell
    std::uint16_t index = 0;           // the entry called
    std::uint16_t status = 0;          // a CallStatus
    Registers regs;
};
constexpr std::size_t doorbell_page_bytes = 4096;
constexpr std::size_t doorbell_slots = 255;  // callers an owner serves through the doorbell
static_assert(sizeof(DoorbellHeader) <= doorbell_page_bytes &&
              sizeof(DoorbellSlot) <= doorbell_page_bytes);

// A shared mapping of one doorbell page, unmapped when the object goes.
class SharedPage {
  public:
    SharedPage() = default;
    explicit SharedPage(void* at) : at_(at) {}
    SharedPage(SharedPage&& other) noexcept;
    SharedPage& operator=(SharedPage&& other) noexcept;
    SharedPage(const SharedPage&) = delete;
    SharedPage& operator=(const SharedPage&) = delete;
    ~SharedPage();
    DoorbellHeader& header() const { return *static_cast<DoorbellHeader*>(at_); }
    DoorbellSlot& slot() const { return *static_cast<DoorbellSlot*>(at_); }
    explicit operator bool() const { return at_ != nullptr; }

  private:
    void* at_ = nullptr;
};

struct Owner;

using DoorbellClock = std::chrono::steady_clock;

// The caller's side of one connection's doorbell.
class DoorbellLine {
  public:
    enum class Answer {
        granted,    // the line is given
        refused,    // the connection stays on the socket
        closed,     // the owner closed it instead (an owner that speaks only the socket)
        no_answer,  // none came by the deadline
    };
    // Asks over `socket_fd` (connected, its peer checked), waiting for the
    // answer until `deadline`.
    static Answer ask(int socket_fd, DoorbellClock::time_point deadline,
                      std::optional<DoorbellLine>& line);

    enum class Outcome {
        answered,   // `status` and, when ok, `regs` hold the reply
        not_taken,  // the owner closed the connection before it took the request
        lost,       // the owner went while the request was its
        no_reply,   // the owner lives but gave no reply by the deadline
    };
    Outcome call(int socket_fd, const Owner& owner, std::uint16_t index, Registers& regs,
                 CallStatus& status, DoorbellClock::time_point deadline);

  private:
    DoorbellLine(SharedPage bell, SharedPage slot)
        : bell_(std::move(bell)), slot_(std::move(slot)) {}
    SharedPage bell_;
    SharedPage slot_;
    std::uint32_t last_seq_ = 0;
};

class FdWatcher;

// The owner's side: the bell, a slot page for each doorbell connection, and
// a thread that watches the owner's sockets (and the fd it waits for) while
// the owner sleeps on its bell.
class DoorbellOwner {
  public:
    static std::unique_ptr<DoorbellOwner> create();
    ~DoorbellOwner();
    DoorbellOwner(const DoorbellOwner&) = delete;
    DoorbellOwner& operator=(const DoorbellOwner&) = delete;

    // Sends a grant on `socket_fd`, with the pages when a slot is free (a
    // refusal for an ask of another `version`); gives the slot, or -1 when
    // none was given.
    int grant(int socket_fd, std::uint32_t version);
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
    DoorbellOwner(UniqueFd bell_fd, SharedPage bell);
    struct SlotState {
        bool used = false;
        bool busy = false;  // its request runs now (a handler may serve again inside)
        std::uint32_t served_seq = 0;
        SharedPage page;  // the caller's page; kept while busy after the caller has gone
    };
    void set_sleeping(bool sleeping);
    UniqueFd bell_fd_;
    SharedPage bell_;
    std::vector<SlotState> slots_;
    std::unique_ptr<FdWatcher> watcher_;
};

}  // namespace platform::machine::detail
