// Software interrupts between the programs of a machine: each process that
// installs a handler entry listens on a Unix socket in the machine
// directory, and a raise() of a vector pointing at another process's entry
// sends the register frame there and waits for it to come back. A caller
// that asks for it on a new connection gets a doorbell (doorbell.h) and
// sends its frames through shared memory instead; the socket then carries
// only the set-up and the owner's end.
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/machine/machine.h"
#include "platform/machine/machine_internal.h"

namespace platform::machine {
namespace detail {
namespace {

// One call as a single seqpacket message. The index is a position in the owner's table of local
// entries, not a vector number. serve_client() tells a request from a doorbell ask first by
// message size, so the two structures must keep different sizes.
struct Request {
    std::uint16_t index = 0;
    std::uint16_t reserved = 0;
    Registers regs;
};
// The answer to one Request. Its registers start as a copy of the caller's, so a refused call
// carries them back unchanged; call_remote() takes them over only when the status is ok. It holds
// no call number, so a reply belongs to whichever request is waiting on that connection.
struct Reply {
    std::uint16_t status = 0;  // a CallStatus
    std::uint16_t reserved = 0;
    Registers regs;
};

Transport& transport() {
    return process_state().transport;
}

// After a fork the child still holds the parent's state, including the recorded pid. Comparing
// that pid with getpid() keeps the child from unlinking the socket file the parent is listening
// on.
bool socket_is_ours() {
    return process_state().file.self.pid == static_cast<std::uint32_t>(getpid());
}

void remove_socket_at_exit() {
    if (transport().listen_fd && socket_is_ours())
        unlink(transport().socket_path.c_str());
}

// The index comes from another process or from shared machine memory, so it is checked against the
// table before use. The registers are changed only by the handler; both refusals leave them as
// they came.
void run_local_entry(std::uint16_t index, Registers& regs, CallStatus& status) {
    auto& entries = transport().entries;
    if (index >= entries.size() || entries[index].handler == nullptr) {
        status = CallStatus::bad_entry;
        return;
    }
    // A handler that raises its own entry again (through a vector that
    // leads back to it) gets that inner call refused instead of recursing.
    if (entries[index].running) {
        status = CallStatus::reentered;
        return;
    }
    // A copy, because the handler may install an entry and so make the table move its elements, or
    // may clear its own slot. A reference held across the call could then dangle. For the same
    // reason the slot is looked up again by index afterwards.
    const LocalEntry entry = entries[index];
    entries[index].running = true;
    entry.handler(regs, entry.context);
    // The handler may have removed its entry, or a reset forgotten it.
    if (index < transport().entries.size())
        transport().entries[index].running = false;
    status = CallStatus::ok;
}

// Only the machine's owner, the user this process runs as, is served or called.
bool peer_is_our_user(int fd) {
    ucred peer{};
    socklen_t size = sizeof peer;
    return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == getuid();
}

// Answers a caller that asks for a doorbell: a slot, or a refusal that
// leaves it on the socket.
int grant_doorbell(int fd, const DoorbellAsk& ask) {
    Transport& local = transport();
    // The doorbell is made at the first ask and then shared by all clients. If making it fails,
    // this caller is refused and the next ask tries again.
    if (chosen_transport() == TransportKind::doorbell && !local.doorbell)
        local.doorbell = DoorbellOwner::create();
    if (chosen_transport() == TransportKind::socket || !local.doorbell) {
        const DoorbellGrant refused;
        send(fd, &refused, sizeof refused, MSG_NOSIGNAL);
        // -1 is the slot number of a client without a doorbell, so a refused caller stays on the
        // socket and its later requests are served as usual.
        return -1;
    }
    return local.doorbell->grant(fd, ask.version);
}

Transport::Client* client_on(int fd) {
    for (Transport::Client& client : transport().clients)
        if (client.fd.get() == fd)
            return &client;
    return nullptr;
}

// Answers one request on a client connection; false when it has closed.
bool serve_client(int fd) {
    Request request;
    ssize_t got = recv(fd, &request, sizeof request, MSG_DONTWAIT);
    // Nothing to read is no sign of a closed connection, so the client is kept and the next poll
    // round looks again.
    if (got < 0 && (errno == EAGAIN || errno == EINTR))
        return true;
    Transport::Client* client = client_on(fd);
    // Only a client without a slot may ask. An ask from one that already has a slot falls through
    // to the size check below, which reports the connection as finished.
    if (got == static_cast<ssize_t>(sizeof(DoorbellAsk)) && client != nullptr && client->slot < 0) {
        DoorbellAsk ask;
        std::memcpy(&ask, static_cast<const void*>(&request), sizeof ask);
        if (ask.magic == doorbell_magic) {
            client->slot = grant_doorbell(fd, ask);
            return true;
        }
    }
    // This covers the peer's close (0 bytes), a receive error (-1) and a message of another size.
    // Each makes poll_round() drop the client.
    if (got != static_cast<ssize_t>(sizeof request))
        return false;
    Reply reply;
    reply.regs = request.regs;
    CallStatus status = CallStatus::ok;
    run_local_entry(request.index, reply.regs, status);
    reply.status = static_cast<std::uint16_t>(status);
    // A caller killed meanwhile just loses its answer.
    return send(fd, &reply, sizeof reply, MSG_NOSIGNAL) == static_cast<ssize_t>(sizeof reply);
}

// Gives back the client's doorbell slot before erasing the record closes its socket. A client that
// has no slot passes -1 to free_slot(). An fd that is not in the list is ignored.
void drop_client(int fd) {
    Transport& local = transport();
    for (auto it = local.clients.begin(); it != local.clients.end(); ++it) {
        if (it->fd.get() == fd) {
            if (local.doorbell)
                local.doorbell->free_slot(it->slot);
            local.clients.erase(it);
            return;
        }
    }
}

// Takes all waiting connections in one go. The loop ends when accept4() fails, which relies on the
// listening socket being non-blocking: on a blocking one the call after the last connection would
// hang the process. A peer of another user is closed as its UniqueFd goes out of scope.
void accept_clients() {
    for (;;) {
        UniqueFd fd(accept4(transport().listen_fd.get(), nullptr, nullptr, SOCK_CLOEXEC));
        if (!fd)
            return;
        if (peer_is_our_user(fd.get()))
            transport().clients.push_back({std::move(fd), -1});
    }
}

// Connects by pid alone, since that is what the socket's name is built from. Whether the pid still
// belongs to the same process is checked by connection_for() through the start time. An empty
// result stands for each kind of failure.
UniqueFd connect_to(const Owner& owner) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = socket_path_for(owner.pid);
    if (path.size() >= sizeof address.sun_path)
        return {};
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    UniqueFd fd(socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0));
    if (!fd)
        return {};
    if (connect(fd.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        !peer_is_our_user(fd.get()))
        return {};
    return fd;
}

// Closes and forgets the connection to this owner. A pointer obtained from connection_for() must
// not be used afterwards, as erasing invalidates it.
void drop_connection(const Owner& owner) {
    auto& connections = transport().connections;
    for (auto it = connections.begin(); it != connections.end(); ++it) {
        if (it->owner == owner) {
            connections.erase(it);
            return;
        }
    }
}

using Clock = std::chrono::steady_clock;

// A new connection to `owner`, on the doorbell when both sides take it;
// nullopt with `failed` set when there is none.
std::optional<Transport::Connection> connect_with_doorbell(const Owner& owner,
                                                           Clock::time_point deadline,
                                                           CallStatus& failed) {
    // The assumed reason for a failure. It changes to no_reply only when the ask itself runs out
    // of time, so a caller can tell a silent owner from one that cannot be reached.
    failed = CallStatus::owner_gone;
    UniqueFd fd = connect_to(owner);
    if (!fd)
        return std::nullopt;
    if (chosen_transport() == TransportKind::socket)
        return Transport::Connection{owner, std::move(fd), std::nullopt};
    std::optional<DoorbellLine> line;
    switch (DoorbellLine::ask(fd.get(), deadline, line)) {
        case DoorbellLine::Answer::granted:
        case DoorbellLine::Answer::refused:
            return Transport::Connection{owner, std::move(fd), std::move(line)};
        case DoorbellLine::Answer::no_answer:
            failed = CallStatus::no_reply;
            return std::nullopt;
        case DoorbellLine::Answer::closed:
            break;
    }
    // An owner that speaks only the socket closes a connection that asks.
    fd = connect_to(owner);
    if (!fd)
        return std::nullopt;
    // This second connection sends no ask, so the first message the owner sees on it is an
    // ordinary Request.
    return Transport::Connection{owner, std::move(fd), std::nullopt};
}

// Returns the kept connection to this owner or makes one. A kept one is handed out without
// checking that the owner lives, which saves reading /proc on each call; a closed one shows up
// when sending fails. The pointer holds only until the connection list changes.
Transport::Connection* connection_for(const Owner& owner, Clock::time_point deadline,
                                      CallStatus& failed) {
    failed = CallStatus::owner_gone;
    auto& connections = transport().connections;
    for (auto& c : connections)
        if (c.owner == owner)
            return &c;
    // The start time is compared as well as the pid, so a new process that was given a dead
    // owner's pid is not taken for that owner.
    if (!owner_alive(owner))
        return nullptr;
    // Connections kept to owners that have ended since go before a new one.
    for (std::size_t i = connections.size(); i-- > 0;)
        if (!owner_alive(connections[i].owner))
            connections.erase(connections.begin() + static_cast<long>(i));
    std::optional<Transport::Connection> made = connect_with_doorbell(owner, deadline, failed);
    if (!made)
        return nullptr;
    connections.push_back(std::move(*made));
    return &connections.back();
}

// What matters here is whether the handler may have run. After not_sent it has not, so the call
// may be repeated; after lost or no_reply it may have, and a repeat could run it twice.
enum class Exchange { done, not_sent, lost, no_reply };

// Sends one request and waits for its reply until the deadline. Only this one fd is polled, so the
// process answers none of its own callers meanwhile.
Exchange exchange(int fd, const Request& request, Reply& reply, Clock::time_point deadline) {
    if (send(fd, &request, sizeof request, MSG_NOSIGNAL) != static_cast<ssize_t>(sizeof request))
        return Exchange::not_sent;
    for (;;) {
        // Rounded up, so that 0.4 ms left becomes a wait of 1 ms and not a zero wait that gives up
        // early. Past the deadline the clamp yields 0, and a reply that has already arrived is
        // still taken.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        pollfd p{fd, POLLIN, 0};
        const int ready =
            poll(&p, 1, static_cast<int>(std::clamp<long long>(left.count(), 0, INT_MAX)));
        if (ready == 0)
            return Exchange::no_reply;
        if (ready < 0 && errno == EINTR)
            continue;
        ssize_t got = recv(fd, &reply, sizeof reply, MSG_DONTWAIT);
        if (got == static_cast<ssize_t>(sizeof reply))
            return Exchange::done;
        if (got < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        return Exchange::lost;
    }
}

// Calls an entry of another process, by doorbell or by socket. The caller's registers are written
// only when the status is ok. The deadline is set once, so connecting, asking for a doorbell and a
// second attempt all share the same time.
CallStatus call_remote(const Owner& owner, std::uint16_t index, Registers& regs) {
    Request request;
    request.index = index;
    request.regs = regs;
    const Clock::time_point deadline = Clock::now() + transport().reply_bound;
    for (int attempt = 0; attempt < 2; ++attempt) {
        CallStatus failed = CallStatus::owner_gone;
        Transport::Connection* connection = connection_for(owner, deadline, failed);
        if (connection == nullptr)
            return failed;
        if (connection->doorbell) {
            // The doorbell works on a copy, so a failed or refused call leaves the registers as
            // they were and a second attempt starts from the original values.
            Registers frame = regs;
            CallStatus status = CallStatus::ok;
            const DoorbellLine::Outcome outcome = connection->doorbell->call(
                connection->fd.get(), owner, index, frame, status, deadline);
            if (outcome == DoorbellLine::Outcome::answered) {
                if (status == CallStatus::ok)
                    regs = frame;
                return status;
            }
            // A reply that comes after the caller has given up goes with the connection.
            drop_connection(owner);
            if (outcome == DoorbellLine::Outcome::no_reply)
                return CallStatus::no_reply;
            // A kept connection the owner closed before it took the call: once more on a fresh one.
            if (outcome == DoorbellLine::Outcome::lost)
                return CallStatus::owner_gone;
            continue;
        }
        Reply reply;
        Exchange result = exchange(connection->fd.get(), request, reply, deadline);
        if (result == Exchange::done) {
            auto status = static_cast<CallStatus>(reply.status);
            if (status == CallStatus::ok)
                regs = reply.regs;
            return status;
        }
        // A connection that failed in one of these ways cannot be kept: a late reply would be read
        // as the answer to the next request sent on it.
        drop_connection(owner);
        if (result == Exchange::no_reply)
            return CallStatus::no_reply;
        // A kept connection the owner has closed: try once on a fresh one.
        if (result == Exchange::lost)
            return CallStatus::owner_gone;
    }
    return CallStatus::owner_gone;
}

// Reads the owner from an entry's 16 bytes: marker at 0, 'V' at 1, index at 2 to 3, pid at 4 to 7,
// start time at 8 to 15. install_entry() writes the same layout, and both use memcpy so that
// alignment does not matter.
Owner entry_owner(const std::uint8_t* bytes) {
    Owner owner;
    std::memcpy(&owner.pid, bytes + 4, 4);
    std::memcpy(&owner.start_time, bytes + 8, 8);
    return owner;
}

}  // namespace

// Owner and caller build the same name from the pid stored in the entry, so pid 4242 gives
// "/int-4242.sock" after the directory. The directory length limit in machine_memory.cpp is
// computed from this pattern, so a longer name here needs a change there too.
std::string socket_path_for(std::uint32_t pid) {
    return process_state().file.directory + "/int-" + std::to_string(pid) + ".sock";
}

// Starts listening once; later calls return at once. It needs the directory and the pid that
// Machine::open() records. Until the last step succeeds nothing is stored in the transport, so a
// failed try can be repeated.
bool ensure_listening() {
    Transport& local = transport();
    if (local.listen_fd)
        return true;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = socket_path_for(process_state().file.self.pid);
    if (path.size() >= sizeof address.sun_path) {
        std::fprintf(stderr, "machine: the machine directory path is too long for a socket\n");
        return false;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    UniqueFd fd(socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!fd)
        return false;
    // bind() fails on a name that exists, even when nobody listens there any more.
    unlink(path.c_str());  // a stale socket of a dead process with our pid
    // The socket is the owner's alone, whatever the umask.
    const mode_t umask_before = umask(0077);
    // The umask belongs to the whole process, so it is narrowed for the bind alone and put back
    // before the result is looked at. Listening starts only after the mode is set, so no caller
    // can connect earlier.
    const bool bound = bind(fd.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    umask(umask_before);
    if (!bound || chmod(path.c_str(), 0600) != 0 || listen(fd.get(), 64) != 0)
        return false;
    local.listen_fd = std::move(fd);
    local.socket_path = path;
    static bool registered = false;
    if (!registered) {
        std::atexit(remove_socket_at_exit);
        registered = true;
    }
    return true;
}

// Ends all connections and forgets the local entries. Machine::open() must reach this before it
// records the new pid: in a forked child the old pid is then still in place, socket_is_ours() is
// false, and the parent's socket file stays.
void close_transport() {
    Transport& local = transport();
    local.clients.clear();
    local.connections.clear();
    local.doorbell.reset();
    local.entries.clear();
    if (local.listen_fd) {
        local.listen_fd.reset();
        if (socket_is_ours())
            unlink(local.socket_path.c_str());
    }
}

// Clears the slots but keeps the table's size. A request that still names an old index finds no
// handler and gets bad_entry, and install_entry() can fill the slots again.
void forget_entries() {
    for (auto& e : transport().entries) e = LocalEntry{};
}

namespace {

using Deadline = std::optional<Clock::time_point>;

enum class Round { extra_ready, interrupted, failed, timed_out, served };

// One ppoll over the listening socket, the client connections and
// `extra_fd`, serving what is ready.
Round poll_round(const timespec* wait, int extra_fd, const sigset_t* mask) {
    Transport& local = transport();
    // The order is fixed: extra fd, listening socket, clients. With extra fd 7, listening socket 3
    // and clients 9 and 10 the list is 7, 3, 9, 10, and serving clients starts at index 2. The
    // walk below depends on it.
    std::vector<pollfd> fds;
    if (extra_fd >= 0)
        fds.push_back({extra_fd, POLLIN, 0});
    if (local.listen_fd)
        fds.push_back({local.listen_fd.get(), POLLIN, 0});
    for (const Transport::Client& client : local.clients)
        fds.push_back({client.fd.get(), POLLIN, 0});
    const int ready = ppoll(fds.data(), fds.size(), wait, mask);
    if (ready < 0)
        return errno == EINTR ? Round::interrupted : Round::failed;
    if (ready == 0)
        return Round::timed_out;
    std::size_t i = 0;
    if (extra_fd >= 0) {
        // The extra fd goes first: the caller gets control back at once, and clients that are
        // ready too wait for the next round.
        if (fds[i].revents != 0)
            return Round::extra_ready;
        ++i;
    }
    // Finished clients are collected and dropped after the walk. The walk uses the polled list and
    // not the client list, because a handler run by serve_client() may wait itself and change the
    // client list.
    std::vector<int> closed;
    if (local.listen_fd) {
        bool new_clients = fds[i].revents != 0;
        ++i;
        for (; i < fds.size(); ++i)
            if (fds[i].revents != 0 && !serve_client(fds[i].fd))
                closed.push_back(fds[i].fd);
        if (new_clients)
            accept_clients();
    }
    for (int fd : closed) drop_client(fd);
    return Round::served;
}

bool has_doorbell_callers() {
    return transport().doorbell && transport().doorbell->has_slots();
}

// A snapshot of the fds to watch. A client accepted later is not in it, so ring_and_serve() stops
// the watch before each poll round and starts it with a new list afterwards.
std::vector<int> watched_fds(int extra_fd) {
    Transport& local = transport();
    std::vector<int> fds;
    if (extra_fd >= 0)
        fds.push_back(extra_fd);
    if (local.listen_fd)
        fds.push_back(local.listen_fd.get());
    for (const Transport::Client& client : local.clients) fds.push_back(client.fd.get());
    return fds;
}

// The wait while callers use the doorbell: asleep on the bell, with the fd
// watcher ringing it when a socket, `extra_fd` or a signal needs the wait.
int ring_and_serve(Deadline deadline, int extra_fd, const sigset_t* mask) {
    DoorbellOwner& bell = *transport().doorbell;
    // Stops the watcher on each way out, so that it does not go on watching the caller's extra fd
    // after the wait has returned.
    struct StopWatching {
        DoorbellOwner& bell;
        ~StopWatching() { bell.stop_watching(); }
    } stop_on_return{bell};
    for (;;) {
        // Slots are served before the deadline is looked at, so even a wait of 0 ms answers the
        // calls already there.
        bell.serve_slots(run_local_entry);
        if (bell.watch_reported()) {
            if (bell.stop_watching())
                return -1;
            // A zero wait: the watcher has already reported something, and this round only finds
            // out what. Timed out therefore means that nothing was ready, not that the deadline
            // has passed, and the loop goes on.
            const timespec now{};
            switch (poll_round(&now, extra_fd, mask)) {
                case Round::extra_ready:
                    return 1;
                case Round::interrupted:
                    return -1;
                case Round::failed:
                    return 0;
                case Round::timed_out:
                case Round::served:
                    break;
            }
            continue;
        }
        if (deadline && Clock::now() >= *deadline)
            return 0;
        if (!bell.watching())
            bell.watch(watched_fds(extra_fd), mask);
        if (!bell.sleep(deadline, run_local_entry))
            return -1;
    }
}

}  // namespace

// Serves callers until something ends the wait: 1 when the extra fd is ready, -1 when the wait was
// interrupted, 0 when time is up or polling failed. A negative timeout sets no deadline. A null
// mask leaves the signal mask as it is.
int wait_and_serve(int timeout_ms, int extra_fd, const void* mask) {
    const auto* signal_mask = static_cast<const sigset_t*>(mask);
    Deadline deadline;
    if (timeout_ms >= 0)
        deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
    // A wait inside a handler takes the watch over from the one outside it,
    // which starts it again with its own fds.
    if (transport().doorbell && transport().doorbell->stop_watching())
        return -1;
    for (;;) {
        // Asked anew in each turn, because a poll round may have just granted the first slot.
        // Frames in shared memory make no socket ready, so ppoll() alone would sleep through them.
        if (has_doorbell_callers())
            return ring_and_serve(deadline, extra_fd, signal_mask);
        timespec wait{};
        if (deadline) {
            auto left =
                std::chrono::duration_cast<std::chrono::nanoseconds>(*deadline - Clock::now());
            // ppoll() refuses a negative time, so a passed deadline becomes a zero wait. Otherwise
            // the time is split: 1,500,000,000 ns gives 1 second and 500,000,000 ns.
            if (left.count() < 0)
                left = std::chrono::nanoseconds(0);
            wait.tv_sec = static_cast<time_t>(left.count() / 1000000000);
            wait.tv_nsec = static_cast<long>(left.count() % 1000000000);
        }
        switch (poll_round(deadline ? &wait : nullptr, extra_fd, signal_mask)) {
            case Round::extra_ready:
                return 1;
            case Round::interrupted:
                return -1;
            case Round::failed:
            case Round::timed_out:
                return 0;
            case Round::served:
                break;
        }
        if (deadline && Clock::now() >= *deadline)
            return 0;
    }
}

// Runs whatever the far pointer leads to: a bare return, the built-in driver, an entry of this
// process or one of another. The first bytes at the address decide, and anything unknown is
// refused as bad_entry.
CallStatus call_entry(Machine& machine, FarPtr entry, Registers& regs) {
    const std::uint32_t at = entry.linear();
    // The whole 16-byte entry must lie inside the memory, as the owner's start time reaches up to
    // its last byte.
    if (at + 16 > memory_size_bytes)
        return CallStatus::bad_entry;
    const std::uint8_t* bytes = machine.memory() + at;
    if (bytes[0] == iret_byte)
        return CallStatus::ok;
    // Marker and address must both match, so the same byte elsewhere in memory does not reach the
    // driver.
    if (bytes[0] == driver_marker && entry == driver_entry) {
        driver_interrupt(machine, regs);
        return CallStatus::ok;
    }
    if (bytes[0] != entry_marker || bytes[1] != 'V')
        return CallStatus::bad_entry;
    std::uint16_t index = 0;
    std::memcpy(&index, bytes + 2, 2);
    const Owner owner = entry_owner(bytes);
    // Our own entries run directly. Sent over the socket, the request would wait for an answer
    // from this same process, which serves nobody while it waits.
    if (owner == self_owner()) {
        CallStatus status = CallStatus::ok;
        run_local_entry(index, regs, status);
        return status;
    }
    return call_remote(owner, index, regs);
}

}  // namespace detail

using namespace detail;

// Returns fixed strings that the caller must not free. The 30 seconds are written into the text
// while the wait itself uses the transport's reply_bound, so the two have to be changed together.
const char* describe(CallStatus status) {
    switch (status) {
        case CallStatus::ok:
            return "ok";
        case CallStatus::null_vector:
            return "the vector is null (0000:0000)";
        case CallStatus::owner_gone:
            return "the handler's owner process has ended";
        case CallStatus::bad_entry:
            return "the vector does not point at a handler entry";
        case CallStatus::reentered:
            return "the handler was raised again from inside its own call";
        case CallStatus::no_reply:
            return "the handler's owner process gave no answer within 30 seconds";
    }
    // Reached for a number outside the enumeration, which can happen because call_remote() casts
    // the status another process sent.
    return "unknown status";
}

// Makes a handler callable by the machine's programs and returns its address; hooking a vector to
// it is a separate step. Listening comes first, since other processes may call as soon as the
// entry is marked. The handler and its context must stay valid until the entry is removed.
std::optional<FarPtr> Machine::install_entry(InterruptHandler handler, void* context) {
    if (handler == nullptr || !ensure_listening())
        return std::nullopt;
    auto segment = allocate(1);
    if (!segment)
        return std::nullopt;
    auto& entries = state_.transport.entries;
    std::size_t index = 0;
    while (index < entries.size() && entries[index].handler != nullptr) ++index;
    // The entry stores the index in 16 bits, so 65535 is the last usable slot. The paragraph
    // already allocated is given back.
    if (index > 0xFFFF) {
        release(*segment);
        return std::nullopt;
    }
    const FarPtr where{*segment, 0};
    if (index == entries.size())
        entries.emplace_back();
    entries[index] = {handler, context, where};
    std::uint8_t* bytes = state_.file.bytes + where.linear();
    const Owner self = state_.file.self;
    const auto number = static_cast<std::uint16_t>(index);
    bytes[1] = 'V';
    std::memcpy(bytes + 2, &number, 2);
    std::memcpy(bytes + 4, &self.pid, 4);
    std::memcpy(bytes + 8, &self.start_time, 8);
    bytes[0] = entry_marker;  // last: the entry is complete once it is marked
    return where;
}

// Removes an entry of this process; an unknown address does nothing. Vectors that point at it are
// left alone. The removed marker and 'V' stay in the freed paragraph until it is allocated again,
// and by them repair_stale_vectors() recognises such vectors.
void Machine::remove_entry(FarPtr entry) {
    for (auto& e : state_.transport.entries) {
        if (e.handler != nullptr && e.where == entry) {
            e = LocalEntry{};
            std::uint8_t* bytes = state_.file.bytes + entry.linear();
            std::memset(bytes + 1, 0, 15);
            bytes[1] = 'V';
            bytes[0] = removed_entry_marker;
            release(entry.segment);
            return;
        }
    }
}

CallStatus Machine::raise(int number, Registers& regs) {
    const FarPtr target = vector(number);
    if (target.is_null())
        return CallStatus::null_vector;
    return call_entry(*this, target, regs);
}

CallStatus Machine::call(FarPtr entry, Registers& regs) {
    if (entry.is_null())
        return CallStatus::null_vector;
    return call_entry(*this, entry, regs);
}

// Waits with no extra fd and the current signal mask. The result is discarded, so the caller
// cannot tell a wait cut short by a signal from one that ran its full time.
void Machine::serve(int timeout_ms) {
    wait_and_serve(timeout_ms, -1, nullptr);
}

}  // namespace platform::machine
