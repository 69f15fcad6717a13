// The shared machine: a memory file mapped by every program of the machine,
// the vector table at its start and the bookkeeping area at segment 0xB000,
// and software interrupts carried between processes over Unix sockets.
#include "platform/machine/machine.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/machine/machine_internal.h"

namespace platform::machine {
namespace detail {
namespace {

// What one process knows of its machine.
struct Local {
    std::string directory;
    int memory_fd = -1;
    std::uint8_t* memory = nullptr;
    // Set by Machine::open. Its pid is compared with getpid() to tell a forked child, which
    // inherits this whole record, from the process that filled it in.
    Owner self;

    struct Entry {
        InterruptHandler handler = nullptr;
        void* context = nullptr;
        FarPtr where;
    };
    std::vector<Entry> entries;  // index = the entry's number; handler null when removed
    int listen_fd = -1;
    std::string socket_path;
    // Connections accepted from callers; they exist only while listen_fd is open, and
    // wait_and_serve closes those that hang up.
    std::vector<int> clients;

    struct Connection {
        Owner owner;
        int fd = -1;
    };
    std::vector<Connection> connections;  // to other owners, kept open for speed
};

Local local;
Machine the_machine;

// Travels as one packet of exactly this size between two processes, so both must be built with the
// same layout. serve_client closes a connection that sends any other size.
struct Request {
    std::uint16_t index = 0;
    std::uint16_t reserved = 0;
    Registers regs;
};
struct Reply {
    std::uint16_t status = 0;  // a CallStatus
    std::uint16_t reserved = 0;
    Registers regs;
};

// The name depends on the pid alone, so a caller can find the owner's socket from the pid stored
// in the entry: pid 1234 listens at int-1234.sock.
std::string socket_path_for(std::uint32_t pid) {
    return local.directory + "/int-" + std::to_string(pid) + ".sock";
}

}  // namespace

// An empty variable counts as unset. The last choice carries the user id, so that two users do not
// meet in the same directory under /tmp.
std::string configured_directory() {
    if (const char* named = std::getenv("VSDOS_MACHINE"); named != nullptr && *named != '\0') {
        return named;
    }
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime != nullptr && *runtime) {
        return std::string(runtime) + "/vsdos";
    }
    return "/tmp/vsdos-" + std::to_string(getuid());
}

namespace {

bool prepare_directory(const std::string& dir, std::string& error) {
    // A directory that exists already is fine here, as the checks below decide whether it will do.
    // Only the last part of the path is created; a missing parent is an error.
    if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
        error = "cannot create the machine directory " + dir + ": " + std::strerror(errno);
        return false;
    }
    struct stat info {};
    // lstat does not follow a symbolic link, so a link in place of the directory is refused even
    // when it leads to one.
    if (lstat(dir.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        error = "the machine directory " + dir + " is not a directory";
        return false;
    }
    if (info.st_uid != getuid()) {
        error = "the machine directory " + dir + " belongs to another user; refusing to use it";
        return false;
    }
    // Whoever can write to the directory could replace the memory file or the sockets in it.
    if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        error = "the machine directory " + dir + " is writable by others; refusing to use it";
        return false;
    }
    return true;
}

// Drops all that ties this process to a machine: sockets, entries and mapping. Machine::open calls
// it before it takes on another directory or a new pid, and again when opening fails halfway. It
// reads the old local.self, so it must run before that is changed.
void forget_local_state() {
    // After a fork the socket is the parent's: close it, leave its file.
    const bool socket_is_ours = local.self.pid == static_cast<std::uint32_t>(getpid());
    for (int fd : local.clients) close(fd);
    for (auto& c : local.connections) close(c.fd);
    local.clients.clear();
    local.connections.clear();
    local.entries.clear();
    if (local.listen_fd >= 0) {
        close(local.listen_fd);
        if (socket_is_ours)
            unlink(local.socket_path.c_str());
        local.listen_fd = -1;
    }
    if (local.memory != nullptr)
        munmap(local.memory, memory_size_bytes);
    if (local.memory_fd >= 0)
        close(local.memory_fd);
    local.memory = nullptr;
    local.memory_fd = -1;
}

// A forked child inherits this exit handler too; the pid test keeps it from removing the socket
// file its parent still listens on.
void remove_socket_at_exit() {
    if (local.listen_fd >= 0 && local.self.pid == static_cast<std::uint32_t>(getpid())) {
        unlink(local.socket_path.c_str());
    }
}

// Checks the bookkeeping header, writing it into a fresh (all zero) machine.
bool check_header(std::string& error) {
    // Held from the test to the last write, so that of two programs starting on a fresh machine
    // one writes the header and the other finds it complete.
    Lock lock;
    Bookkeeping& book = bookkeeping();
    static constexpr char zeros[8] = {};
    if (std::memcmp(book.magic, zeros, sizeof zeros) == 0 && book.version == 0) {
        std::memcpy(book.magic, header_magic, sizeof header_magic);
        book.version = header_version;
        book.driver = DriverState{};
        return true;
    }
    if (std::memcmp(book.magic, header_magic, sizeof header_magic) != 0 ||
        book.version != header_version) {
        error = "the machine memory in " + local.directory +
                " is damaged or from another version; run 'vsdos reset' for a fresh machine";
        return false;
    }
    return true;
}

bool map_memory(std::string& error) {
    const std::string path = local.directory + "/memory";
    // O_NOFOLLOW makes the open fail when the file is a symbolic link. O_CLOEXEC keeps the
    // descriptor, and with it the lock taken on it, from programs started by exec.
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        error = "cannot open the machine memory " + path + ": " + std::strerror(errno);
        return false;
    }
    struct stat info {};
    fstat(fd, &info);
    if (info.st_uid != getuid()) {
        close(fd);
        error = "the machine memory " + path + " belongs to another user; refusing to use it";
        return false;
    }
    // Makes the size test and the growing one step among programs that open together. Lock cannot
    // be used yet, since local.memory_fd is set only at the end.
    flock(fd, LOCK_EX);
    fstat(fd, &info);
    bool sized = info.st_size == memory_size_bytes;
    // Only an empty file is grown; ftruncate fills it with zeros, which check_header then takes
    // for a fresh machine. A file of any other wrong size is refused and left as it is.
    if (info.st_size == 0)
        sized = ftruncate(fd, memory_size_bytes) == 0;
    flock(fd, LOCK_UN);
    if (!sized) {
        close(fd);
        error = "the machine memory " + path + " has the wrong size (damaged); run 'vsdos reset'";
        return false;
    }
    void* mapped = mmap(nullptr, memory_size_bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (mapped == MAP_FAILED) {
        close(fd);
        error = "cannot map the machine memory " + path + ": " + std::strerror(errno);
        return false;
    }
    local.memory_fd = fd;
    local.memory = static_cast<std::uint8_t*>(mapped);
    return true;
}

// Called when an entry is installed, so a process that only calls others never opens a listening
// socket. Later calls return at once.
bool ensure_listening() {
    if (local.listen_fd >= 0)
        return true;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = socket_path_for(local.self.pid);
    // A path exactly as long as sun_path is refused too, because the terminating zero is copied
    // with it.
    if (path.size() >= sizeof address.sun_path) {
        std::fprintf(stderr, "machine: the machine directory path is too long for a socket\n");
        return false;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    // Non-blocking, so that the loop in accept_clients ends when no caller is left instead of
    // waiting for the next one.
    int fd = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return false;
    unlink(path.c_str());  // a stale socket of a dead process with our pid
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(fd, 64) != 0) {
        close(fd);
        return false;
    }
    local.listen_fd = fd;
    local.socket_path = path;
    // The listener may be closed and opened again when another machine is opened, but the exit
    // handler is needed only once.
    static bool registered = false;
    if (!registered) {
        std::atexit(remove_socket_at_exit);
        registered = true;
    }
    return true;
}

void run_local_entry(std::uint16_t index, Registers& regs, CallStatus& status) {
    // The index may come from another process or from an old entry, so it is checked against the
    // table, and a removed entry shows as a null handler.
    if (index >= local.entries.size() || local.entries[index].handler == nullptr) {
        status = CallStatus::bad_entry;
        return;
    }
    // A copy, because the handler may install entries, which can move the vector's storage, or
    // remove its own.
    const Local::Entry entry = local.entries[index];
    entry.handler(regs, entry.context);
    status = CallStatus::ok;
}

// Answers one request on a client connection; false when it has closed.
bool serve_client(int fd) {
    Request request;
    ssize_t got = recv(fd, &request, sizeof request, MSG_DONTWAIT);
    // Nothing to read just now is no reason to drop the client.
    if (got < 0 && (errno == EAGAIN || errno == EINTR))
        return true;
    // Zero means that the caller hung up, and any other size is not a Request; either way the
    // connection is given up.
    if (got != static_cast<ssize_t>(sizeof request))
        return false;
    Reply reply;
    // The handler works on the reply's registers directly, so those it leaves alone go back as
    // they came.
    reply.regs = request.regs;
    CallStatus status = CallStatus::ok;
    run_local_entry(request.index, reply.regs, status);
    reply.status = static_cast<std::uint16_t>(status);
    // A caller killed meanwhile just loses its answer.
    return send(fd, &reply, sizeof reply, MSG_NOSIGNAL) == static_cast<ssize_t>(sizeof reply);
}

void accept_clients() {
    for (;;) {
        int fd = accept4(local.listen_fd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            return;
        local.clients.push_back(fd);
    }
}

int connect_to(const Owner& owner) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = socket_path_for(owner.pid);
    if (path.size() >= sizeof address.sun_path)
        return -1;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    // Blocking, unlike the listener: after sending, the caller sleeps in recv until the owner
    // answers or its end closes.
    int fd = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// Stopping at the first match is enough, as connection_for adds a connection only when the owner
// has none.
void drop_connection(const Owner& owner) {
    for (auto it = local.connections.begin(); it != local.connections.end(); ++it) {
        if (it->owner == owner) {
            close(it->fd);
            local.connections.erase(it);
            return;
        }
    }
}

// Gives the kept connection without checking that its owner still lives, which saves reading /proc
// on each call; exchange finds out when it fails. Only a new connection pays for the check. Gives
// -1 when the owner has ended or cannot be reached.
int connection_for(const Owner& owner) {
    for (const auto& c : local.connections) {
        if (c.owner == owner)
            return c.fd;
    }
    if (!owner_alive(owner))
        return -1;
    // Connections kept to owners that have ended since go before a new one.
    for (std::size_t i = local.connections.size(); i-- > 0;) {
        // The index runs downwards, so erasing one element does not shift those still to be looked
        // at.
        if (!owner_alive(local.connections[i].owner)) {
            close(local.connections[i].fd);
            local.connections.erase(local.connections.begin() + static_cast<long>(i));
        }
    }
    int fd = connect_to(owner);
    if (fd >= 0)
        local.connections.push_back({owner, fd});
    return fd;
}

// The difference decides about a second try: after not_sent the handler has not seen this request,
// after lost it may already have run.
enum class Exchange { done, not_sent, lost };

Exchange exchange(int fd, const Request& request, Reply& reply) {
    // MSG_NOSIGNAL turns a closed peer into an error return; without it SIGPIPE would by default
    // end the caller.
    if (send(fd, &request, sizeof request, MSG_NOSIGNAL) != static_cast<ssize_t>(sizeof request)) {
        return Exchange::not_sent;
    }
    for (;;) {
        ssize_t got = recv(fd, &reply, sizeof reply, 0);
        if (got == static_cast<ssize_t>(sizeof reply))
            return Exchange::done;
        // The request is already with the owner, so a signal only resumes the wait; sending again
        // could run the handler twice.
        if (got < 0 && errno == EINTR)
            continue;
        return Exchange::lost;
    }
}

// The caller's registers change only when the status is ok; on any failure they keep what was
// passed in. A handler that runs long holds the caller here, since the wait has no time limit.
CallStatus call_remote(const Owner& owner, std::uint16_t index, Registers& regs) {
    Request request;
    request.index = index;
    request.regs = regs;
    for (int attempt = 0; attempt < 2; ++attempt) {
        int fd = connection_for(owner);
        if (fd < 0)
            return CallStatus::owner_gone;
        Reply reply;
        Exchange result = exchange(fd, request, reply);
        if (result == Exchange::done) {
            auto status = static_cast<CallStatus>(reply.status);
            if (status == CallStatus::ok)
                regs = reply.regs;
            return status;
        }
        // Dropped after either failure, so that the second attempt connects anew and a late reply
        // cannot be taken for the answer to another call.
        drop_connection(owner);
        // A kept connection the owner has closed: try once on a fresh one.
        if (result == Exchange::lost)
            return CallStatus::owner_gone;
    }
    return CallStatus::owner_gone;
}

// Reads the layout install_entry writes: the pid in bytes 4 to 7, the start time in bytes 8 to 15.
Owner entry_owner(const std::uint8_t* bytes) {
    Owner owner;
    std::memcpy(&owner.pid, bytes + 4, 4);
    std::memcpy(&owner.start_time, bytes + 8, 8);
    return owner;
}

}  // namespace

// Valid only while the memory is mapped. Changes to the shared tables are made under a Lock.
Bookkeeping& bookkeeping() {
    return *reinterpret_cast<Bookkeeping*>(local.memory + bookkeeping_linear);
}
const std::string& machine_directory() {
    return local.directory;
}
Owner self_owner() {
    return local.self;
}

// Gives the start time from /proc, or 0 when the process does not exist, has ended or cannot be
// read. Together with the pid it names one process, even after the pid is used again.
std::uint64_t process_start_time(pid_t pid) {
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(pid));
    int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    char text[1024];
    ssize_t got = read(fd, text, sizeof text - 1);
    close(fd);
    if (got <= 0)
        return 0;
    text[got] = '\0';
    // The command name may hold spaces and parentheses: fields count from the last ')'.
    const char* p = std::strrchr(text, ')');
    if (p == nullptr)
        return 0;
    // Skips the parenthesis and the space after it, to the state letter, which is field 3.
    p += 2;
    if (*p == 'Z' || *p == 'X')
        return 0;  // ended, not yet reaped
    // Each round moves one field on; 19 rounds lead from field 3 to field 22, the start time.
    for (int field = 3; field < 22 && p != nullptr; ++field) {
        p = std::strchr(p, ' ');
        if (p != nullptr)
            ++p;
    }
    if (p == nullptr)
        return 0;
    return std::strtoull(p, nullptr, 10);
}

// A pid alone is not enough. If a record holds pid 500 with start time 1000 and a new process 500
// started at 9000, the times differ and the recorded owner counts as ended.
bool owner_alive(const Owner& owner) {
    if (owner.pid == 0)
        return false;
    // Spares a read of /proc for what this process itself holds.
    if (owner == local.self)
        return true;
    return process_start_time(static_cast<pid_t>(owner.pid)) == owner.start_time;
}

// Locks must not be nested. The lock belongs to the open file, so an inner Lock of the same
// process gets it at once, and its end unlocks the file for the outer one too.
Lock::Lock() {
    // A signal caught while waiting must not let the holder in unlocked.
    while (flock(local.memory_fd, LOCK_EX) != 0 && errno == EINTR) {
    }
}
Lock::~Lock() {
    flock(local.memory_fd, LOCK_UN);
}

// Serves callers until the time is up. Gives 1 when extra_fd has something, 0 at the end of the
// time or on a poll error, and -1 when a signal interrupted the wait. A negative timeout waits
// without limit; 0 serves what is ready in one round and returns.
int wait_and_serve(int timeout_ms, int extra_fd, const void* mask) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms < 0 ? 0 : timeout_ms);
    std::vector<pollfd> fds;
    for (;;) {
        // Built anew each round, because clients come and go. The order (extra_fd, the listener,
        // the clients) is what the index `i` relies on below.
        fds.clear();
        if (extra_fd >= 0)
            fds.push_back({extra_fd, POLLIN, 0});
        if (local.listen_fd >= 0)
            fds.push_back({local.listen_fd, POLLIN, 0});
        for (int fd : local.clients) fds.push_back({fd, POLLIN, 0});
        timespec wait{};
        timespec* wait_ptr = nullptr;
        if (timeout_ms >= 0) {
            // Worked out again each round, so that serving requests does not lengthen the wait:
            // with 100 ms asked and 30 ms gone, the next poll gets 70 ms.
            auto left =
                std::chrono::duration_cast<std::chrono::nanoseconds>(deadline - Clock::now());
            if (left.count() < 0)
                left = std::chrono::nanoseconds(0);
            wait.tv_sec = static_cast<time_t>(left.count() / 1000000000);
            wait.tv_nsec = static_cast<long>(left.count() % 1000000000);
            wait_ptr = &wait;
        }
        // The signal mask is put in place together with the start of the wait, so a signal it lets
        // through cannot slip in between the two. A null mask leaves the process's own in force.
        int ready = ppoll(fds.data(), fds.size(), wait_ptr, static_cast<const sigset_t*>(mask));
        if (ready < 0) {
            if (errno == EINTR)
                return -1;
            return 0;
        }
        if (ready == 0)
            return 0;
        std::size_t i = 0;
        if (extra_fd >= 0) {
            // extra_fd comes before the callers; their requests stay queued in the sockets for the
            // next wait.
            if (fds[i].revents != 0)
                return 1;
            ++i;
        }
        // Closed clients are collected and removed after the loop, so that a descriptor is not
        // closed while later ones are still being served.
        std::vector<int> closed;
        if (local.listen_fd >= 0) {
            bool new_clients = fds[i].revents != 0;
            ++i;
            for (; i < fds.size(); ++i) {
                if (fds[i].revents != 0 && !serve_client(fds[i].fd))
                    closed.push_back(fds[i].fd);
            }
            if (new_clients)
                accept_clients();
        }
        for (int fd : closed) {
            close(fd);
            std::erase(local.clients, fd);
        }
        // Tested after serving as well, so a steady stream of requests, with which poll never
        // times out, cannot hold the process past its deadline.
        if (timeout_ms >= 0 && Clock::now() >= deadline)
            return 0;
    }
}

// Decides by the first byte at the entry: an IRET does nothing, the driver's marker runs the
// driver in this process, and an entry marker leads to the owner named in the bytes after it.
CallStatus call_entry(Machine& machine, FarPtr entry, Registers& regs) {
    const std::uint32_t at = entry.linear();
    // An entry takes a whole paragraph, so all 16 bytes must lie inside the memory before any is
    // read.
    if (at + 16 > memory_size_bytes)
        return CallStatus::bad_entry;
    const std::uint8_t* bytes = local.memory + at;
    if (bytes[0] == iret_byte)
        return CallStatus::ok;
    if (bytes[0] == driver_marker && entry == driver_entry) {
        driver_interrupt(machine, regs);
        return CallStatus::ok;
    }
    if (bytes[0] != entry_marker || bytes[1] != 'V')
        return CallStatus::bad_entry;
    std::uint16_t index = 0;
    std::memcpy(&index, bytes + 2, 2);
    const Owner owner = entry_owner(bytes);
    // A call to an own entry runs directly. Over the socket the process would wait for a reply
    // that only it could send.
    if (owner == local.self) {
        CallStatus status = CallStatus::ok;
        run_local_entry(index, regs, status);
        return status;
    }
    return call_remote(owner, index, regs);
}

}  // namespace detail

using namespace detail;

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
    }
    return "unknown status";
}

Machine* Machine::open(std::string& error) {
    const std::string dir = configured_directory();
    // The pid is part of the test because a forked child inherits the mapping but needs its own
    // identity, file lock and socket; it goes on to open the machine afresh.
    if (local.memory != nullptr && dir == local.directory &&
        local.self.pid == static_cast<std::uint32_t>(getpid()))
        return &the_machine;
    // Checked before the old state is dropped, so an unusable directory leaves a machine that is
    // already open as it was.
    if (!prepare_directory(dir, error))
        return nullptr;
    forget_local_state();
    // Set before the two calls below: map_memory builds its path from the directory, and
    // check_header names it in its error.
    local.directory = dir;
    local.self.pid = static_cast<std::uint32_t>(getpid());
    local.self.start_time = process_start_time(getpid());
    if (!map_memory(error) || !check_header(error)) {
        forget_local_state();
        local.directory.clear();
        return nullptr;
    }
    return &the_machine;
}

std::uint8_t* Machine::memory() {
    return local.memory;
}

// Reading past the end of the memory gives 0, and write8 ignores such an address, so the 16-bit
// forms need no check of their own.
std::uint8_t Machine::read8(std::uint32_t linear) const {
    return linear < memory_size_bytes ? local.memory[linear] : 0;
}
// Low byte first: the bytes 34 12 read as 0x1234.
std::uint16_t Machine::read16(std::uint32_t linear) const {
    return static_cast<std::uint16_t>(read8(linear) | (read8(linear + 1) << 8));
}
void Machine::write8(std::uint32_t linear, std::uint8_t value) {
    if (linear < memory_size_bytes)
        local.memory[linear] = value;
}
void Machine::write16(std::uint32_t linear, std::uint16_t value) {
    write8(linear, static_cast<std::uint8_t>(value & 0xFF));
    write8(linear + 1, static_cast<std::uint8_t>(value >> 8));
}

// A vector takes four bytes, the offset before the segment: number 0x21 has its offset at 0x84 and
// its segment at 0x86. Only the low eight bits of the number count.
FarPtr Machine::vector(int number) const {
    const auto at = static_cast<std::uint32_t>(number & 0xFF) * 4;
    return FarPtr{read16(at + 2), read16(at)};
}
// Takes no lock, so that the hooking methods can call it while they hold theirs.
void Machine::set_vector(int number, FarPtr value) {
    const auto at = static_cast<std::uint32_t>(number & 0xFF) * 4;
    write16(at, value.offset);
    write16(at + 2, value.segment);
}
std::uint8_t Machine::byte_at_vector(int number) const {
    return read8(vector(number).linear());
}

namespace {

// A block of a program that has ended is free again. A driver event handler
// inside it goes with it, so that the driver never calls whatever a later
// program puts there.
void drop_dead_block(AllocationRecord& record) {
    DriverState& driver = bookkeeping().driver;
    // A segment counts paragraphs of 16 bytes, so the block is compared with the handler by linear
    // address; the same place can be written with different segments and offsets.
    const std::uint32_t begin = std::uint32_t{record.segment} * 16;
    const std::uint32_t end = begin + std::uint32_t{record.paragraphs} * 16;
    const std::uint32_t handler = driver.event_entry.linear();
    if (!driver.event_entry.is_null() && handler >= begin && handler < end) {
        driver.event_entry = FarPtr{};
        driver.event_mask = 0;
    }
    record = AllocationRecord{};
}

}  // namespace

std::optional<std::uint16_t> Machine::allocate(std::uint16_t paragraphs) {
    // Zero paragraphs is the mark of a free record, so a block of that size could not be recorded.
    if (paragraphs == 0)
        return std::nullopt;
    Lock lock;
    auto& table = bookkeeping().allocations;
    for (auto& record : table) {  // what dead programs held is free again
        if (record.paragraphs != 0 && !owner_alive(record.owner))
            drop_dead_block(record);
    }
    // A block needs a free record as well as free memory; with the table full the request fails
    // however much memory is left.
    AllocationRecord* slot = nullptr;
    for (auto& record : table) {
        if (record.paragraphs == 0) {
            slot = &record;
            break;
        }
    }
    if (slot == nullptr)
        return std::nullopt;
    // The table is not in address order, so it is gone through again after each move; `start` only
    // grows, which ends the loop. With blocks at S to S+4 and S+6 to S+10, a request for 2
    // paragraphs gets S+4, and one for 3 moves on to S+10.
    std::uint32_t start = first_program_segment;
    bool moved = true;
    while (moved) {  // first fit: move past every allocation that overlaps
        moved = false;
        for (const auto& record : table) {
            if (record.paragraphs == 0)
                continue;
            const std::uint32_t begin = record.segment;
            const std::uint32_t end = begin + record.paragraphs;
            if (start < end && begin < start + paragraphs) {
                start = end;
                moved = true;
            }
        }
    }
    if (start + paragraphs > end_program_segment)
        return std::nullopt;
    slot->segment = static_cast<std::uint16_t>(start);
    slot->paragraphs = paragraphs;
    slot->owner = local.self;
    // Cleared under the lock, so the new owner starts from zeros and not from what an earlier
    // program left.
    std::memset(local.memory + start * 16, 0, std::size_t{paragraphs} * 16);
    return slot->segment;
}

// Needs both the segment and this process as owner, so a late release cannot free a block that has
// since gone to another program. Without a match nothing happens.
void Machine::release(std::uint16_t segment) {
    Lock lock;
    for (auto& record : bookkeeping().allocations) {
        if (record.paragraphs != 0 && record.segment == segment && record.owner == local.self) {
            record = AllocationRecord{};
            return;
        }
    }
}

std::optional<FarPtr> Machine::install_entry(InterruptHandler handler, void* context) {
    // Listening comes before the entry is written, so that no caller can find an entry whose owner
    // has no socket yet.
    if (handler == nullptr || !ensure_listening())
        return std::nullopt;
    auto segment = allocate(1);
    if (!segment)
        return std::nullopt;
    // Takes the number of a removed entry when there is one, so the table does not grow with
    // repeated installs and removals.
    std::size_t index = 0;
    while (index < local.entries.size() && local.entries[index].handler != nullptr) ++index;
    // The number is stored in two bytes of the entry, so it must fit 16 bits; the paragraph
    // already allocated is given back.
    if (index > 0xFFFF) {
        release(*segment);
        return std::nullopt;
    }
    const FarPtr where{*segment, 0};
    if (index == local.entries.size())
        local.entries.emplace_back();
    local.entries[index] = {handler, context, where};
    // The paragraph's layout, which call_entry and entry_owner read: marker, 'V', two bytes of
    // number, four of pid, eight of start time.
    std::uint8_t* bytes = local.memory + where.linear();
    const auto number = static_cast<std::uint16_t>(index);
    bytes[1] = 'V';
    std::memcpy(bytes + 2, &number, 2);
    std::memcpy(bytes + 4, &local.self.pid, 4);
    std::memcpy(bytes + 8, &local.self.start_time, 8);
    bytes[0] = entry_marker;  // last: the entry is complete once it is marked
    return where;
}

void Machine::remove_entry(FarPtr entry) {
    for (auto& e : local.entries) {
        if (e.handler != nullptr && e.where == entry) {
            // The element is emptied and not erased, because the position of every later entry is
            // the number written in its paragraph.
            e = Local::Entry{};
            // Wiped while the paragraph is still ours; after the release another program may be
            // given it.
            std::memset(local.memory + entry.linear(), 0, 16);
            release(entry.segment);
            return;
        }
    }
}

namespace {

// Records the hook so a dead owner's vector can be put back; the caller holds
// the lock.
void record_hook(int number, FarPtr entry, FarPtr saved) {
    for (auto& hook : bookkeeping().hooks) {
        if (hook.used == 0) {
            hook.vector = static_cast<std::uint16_t>(number & 0xFF);
            hook.owner = local.self;
            hook.entry = entry;
            hook.saved = saved;
            hook.used = 1;
            return;
        }
    }
}

}  // namespace

void Machine::hook_vector(int number, FarPtr entry, FarPtr saved) {
    Lock lock;
    // Recorded before the vector changes, so that a process ending between the two does not leave
    // a hooked vector without a record.
    record_hook(number, entry, saved);
    set_vector(number, entry);
}

// Takes the vector only when it is free, that is null or pointing at a bare IRET. Test and hook
// share one lock, so two programs cannot both claim it. Gives what the vector held before, or
// nullopt when it is in use.
std::optional<FarPtr> Machine::hook_free_vector(int number, FarPtr entry) {
    constexpr std::uint8_t iret_opcode = 0xCF;
    Lock lock;
    const FarPtr saved = vector(number);
    if (!saved.is_null() && byte_at_vector(number) != iret_opcode)
        return std::nullopt;
    record_hook(number, entry, saved);
    set_vector(number, entry);
    return saved;
}

// The chooser may claim free vectors through the callback or return a number it did not claim,
// which is then hooked over whatever is there. `claimed` keeps only the latest try, so a chooser
// must stop at its first success and return that number. No lock is held around the choice, since
// each claim takes its own.
Machine::HookedVector Machine::hook_chosen_vector(FarPtr entry, const VectorChooser& choose) {
    std::optional<FarPtr> claimed;
    const int number = choose([&](int candidate) {
        claimed = hook_free_vector(candidate, entry);
        return claimed.has_value();
    });
    if (number == 0)
        return {};
    if (claimed)
        return {number, *claimed};
    const FarPtr saved = vector(number);
    hook_vector(number, entry, saved);
    return {number, saved};
}

void Machine::restore_vector(int number, FarPtr saved) {
    Lock lock;
    // Only the hook that saved `saved` is undone: an earlier hook of this
    // process on the same vector stays recorded.
    auto ours = [&](const HookRecord& hook) {
        return hook.used != 0 && hook.vector == (number & 0xFF) && hook.owner == local.self;
    };
    bool matched = false;
    for (auto& hook : bookkeeping().hooks) {
        if (ours(hook) && hook.saved == saved) {
            hook = HookRecord{};
            matched = true;
        }
    }
    // No record held `saved`, as can happen after reclaim_dead_owners has rewritten it in a later
    // hook. All hooks of this process on the vector are then dropped, so that none is undone a
    // second time once the process ends.
    for (auto& hook : bookkeeping().hooks) {
        if (!matched && ours(hook))
            hook = HookRecord{};
    }
    set_vector(number, saved);
}

// Works without the lock: a handler in another process that allocates or hooks would otherwise
// wait for the lock while its caller waits for the reply.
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

void Machine::serve(int timeout_ms) {
    wait_and_serve(timeout_ms, -1, nullptr);
}

// Gives back what ended processes left: hooks first, then blocks, so that vectors are put back
// before the paragraphs with their entries are wiped.
void Machine::reclaim_dead_owners() {
    Lock lock;
    Bookkeeping& book = bookkeeping();
    for (auto& hook : book.hooks) {
        if (hook.used == 0 || owner_alive(hook.owner))
            continue;
        // The vector is put back only while it still points at the dead owner's entry; otherwise a
        // later hook has it and must not be undone.
        if (vector(hook.vector) == hook.entry) {
            set_vector(hook.vector, hook.saved);
        } else {
            // Hooked over by a later program: let that hook restore what this one saved.
            for (auto& later : book.hooks) {
                if (&later != &hook && later.used != 0 && later.vector == hook.vector &&
                    later.saved == hook.entry) {
                    // If A saved null and B hooked over A, B's record holds A's entry. Once A has
                    // ended, B's record takes over the null, so reclaiming B later does not bring
                    // back A's removed entry.
                    later.saved = hook.saved;
                }
            }
        }
        // Its socket file goes too, unless a later process got the same pid
        // and listens there now.
        if (process_start_time(static_cast<pid_t>(hook.owner.pid)) == 0)
            unlink(socket_path_for(hook.owner.pid).c_str());
        hook = HookRecord{};
    }
    for (auto& record : book.allocations) {
        if (record.paragraphs != 0 && !owner_alive(record.owner)) {
            // Only a block inside the program area is wiped: a damaged
            // record is just dropped.
            const std::uint32_t begin = record.segment;
            const std::uint32_t end = begin + record.paragraphs;
            if (begin >= first_program_segment && end <= end_program_segment)
                std::memset(local.memory + begin * 16, 0, std::size_t{record.paragraphs} * 16);
            drop_dead_block(record);
        }
    }
}

// Empties the whole machine, vectors and bookkeeping included, and writes a new header under the
// same lock, so that a program opening meanwhile does not see it half done. The lock is on the
// file and is not affected by clearing its contents.
void Machine::reset() {
    Lock lock;
    std::memset(local.memory, 0, memory_size_bytes);
    Bookkeeping& book = bookkeeping();
    std::memcpy(book.magic, header_magic, sizeof header_magic);
    book.version = header_version;
    book.driver = DriverState{};
    book.driver.loaded = 0;
    // The paragraphs of these entries are gone, so a request that still arrives for one gets
    // bad_entry. The elements stay in place and their numbers can be used again.
    for (auto& e : local.entries) e = Local::Entry{};
}

}  // namespace platform::machine
