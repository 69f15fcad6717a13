// The machine's memory: a file in the machine directory that every program
// of the machine maps, with the vector table at its start and the
// bookkeeping area at segment 0xB000, and the lock around table updates.
#include <errno.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/machine/machine.h"
#include "platform/machine/machine_internal.h"
#include "platform/unique_fd.h"

namespace platform::machine {
namespace detail {
namespace {

State state;

// Set in a forked child, so that open() notices the fork without a system call.
bool forked = false;
void note_fork() {
    forked = true;
}

// The longest socket name the machine puts in its directory, "/int-<pid>.sock".
constexpr std::size_t socket_name_chars = sizeof "/int-4294967295.sock" - 1;
constexpr std::size_t max_directory_chars = sizeof(sockaddr_un::sun_path) - 1 - socket_name_chars;

// VSDOS_MACHINE as an absolute path without "." or ".." parts or a trailing
// slash, so that a slash after a link cannot lead the check through it.
std::string normal_directory(const std::string& configured) {
    std::error_code ignored;
    std::string dir = std::filesystem::absolute(configured, ignored).lexically_normal().string();
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    return dir;
}

// The machine directory looked up once without following a link at its end;
// what was found is checked, so that a refusal names what it is (a link, no
// directory, another user's), and only then opened. Only its owner may list
// or enter it.
UniqueFd open_directory(const std::string& dir, std::string& error) {
    if (dir.size() > max_directory_chars) {
        error = "the machine directory path " + dir + " is too long for its sockets (" +
                std::to_string(dir.size()) + " characters; it may be at most " +
                std::to_string(max_directory_chars) + ")";
        return {};
    }
    if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
        error = "cannot create the machine directory " + dir + ": " + std::strerror(errno);
        return {};
    }
    const UniqueFd node(::open(dir.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    struct stat info {};
    if (!node || fstat(node.get(), &info) != 0) {
        error = "cannot open the machine directory " + dir + ": " + std::strerror(errno);
        return {};
    }
    if (S_ISLNK(info.st_mode)) {
        error = "the machine directory " + dir + " is a symbolic link; refusing to use it";
        return {};
    }
    if (!S_ISDIR(info.st_mode)) {
        error = "the machine directory " + dir + " is not a directory";
        return {};
    }
    if (info.st_uid != getuid()) {
        error = "the machine directory " + dir + " belongs to another user; refusing to use it";
        return {};
    }
    if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        error = "the machine directory " + dir + " is writable by others; refusing to use it";
        return {};
    }
    // The directory found, opened again by its descriptor's name: the same
    // directory whatever its path names meanwhile.
    const std::string found = "/proc/self/fd/" + std::to_string(node.get());
    UniqueFd fd(::open(found.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd)
        error = "cannot open the machine directory " + dir + ": " + std::strerror(errno);
    else if ((info.st_mode & 07777) != 0700 && fchmod(fd.get(), 0700) != 0)
        error = "cannot make the machine directory " + dir + " private: " + std::strerror(errno);
    else
        return fd;
    return {};
}

// A SIGBUS on the mapped memory (its file was cut short while in use) puts
// zero memory in its place so that the program goes on to its normal end.
// The suite's programs say once what happened and end with status 1; a
// library inside another program reports it through its results instead.
struct FaultGuard {
    std::uint8_t* begin = nullptr;
    char message[512] = {};
    std::size_t message_chars = 0;
    struct sigaction previous {};
    bool installed = false;
    bool exit_step_registered = false;
};
FaultGuard guard;
volatile sig_atomic_t memory_lost = 0;
volatile sig_atomic_t lost_memory_reported = 0;  // LostMemory::reported
std::string lost_message;

void on_bus_error(int, siginfo_t* info, void*) {
    auto* at = static_cast<std::uint8_t*>(info->si_addr);
    if (guard.begin == nullptr || at < guard.begin || at >= guard.begin + memory_size_bytes) {
        // Not ours: the fault repeats under the handler that was there before.
        sigaction(SIGBUS, &guard.previous, nullptr);
        return;
    }
    mmap(guard.begin, memory_size_bytes, PROT_READ | PROT_WRITE,
         MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
    if (memory_lost == 0 && lost_memory_reported == 0 &&
        write(STDERR_FILENO, guard.message, guard.message_chars) < 0) {
    }
    memory_lost = 1;
}

void end_failed_if_memory_lost() {
    if (memory_lost != 0 && lost_memory_reported == 0) {
        std::fflush(nullptr);
        _exit(1);
    }
}

void guard_mapping(std::uint8_t* begin, const std::string& path) {
    lost_message = "the machine memory " + path +
                   " was cut short while in use; run 'vsdos reset' for a fresh machine";
    const std::string text =
        std::string(program_invocation_short_name) + ": " + lost_message + "\n";
    guard.message_chars = std::min(text.size(), sizeof guard.message);
    std::memcpy(guard.message, text.data(), guard.message_chars);
    guard.begin = begin;
    // The exit step only where the program's end is the machine's to decide.
    if (lost_memory_reported == 0 && !guard.exit_step_registered) {
        std::atexit(end_failed_if_memory_lost);
        guard.exit_step_registered = true;
    }
    if (guard.installed)
        return;
    struct sigaction action {};
    action.sa_sigaction = on_bus_error;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    sigaction(SIGBUS, &action, &guard.previous);
    guard.installed = true;
}

void forget_local_state() {
    close_transport();
    MemoryFile& file = state.file;
    if (file.bytes != nullptr)
        munmap(file.bytes, memory_size_bytes);
    file.fd.reset();
    guard.begin = nullptr;
    file.bytes = nullptr;
}

// Checks the bookkeeping header, writing it into a fresh (all zero) machine.
bool check_header(std::string& error) {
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
        error = "the machine memory in " + state.file.directory +
                " is damaged or from another version; run 'vsdos reset' for a fresh machine";
        return false;
    }
    return true;
}

// Every block of the memory file is reserved, so that no write to the
// mapping can fault on a full file system.
bool reserve_blocks(int fd, const std::string& path, std::string& error) {
    const int failed = posix_fallocate(fd, 0, memory_size_bytes);
    if (failed == 0)
        return true;
    error = "cannot reserve the machine memory " + path + ": " + std::strerror(failed);
    return false;
}

// A new memory file is made whole under a temporary name and then linked in,
// so that a memory file of size 0 is never one that is being made.
UniqueFd create_memory_file(int dir_fd, const std::string& path, std::string& error) {
    const std::string temporary = "memory.new-" + std::to_string(getpid());
    unlinkat(dir_fd, temporary.c_str(), 0);
    UniqueFd fd(openat(dir_fd, temporary.c_str(),
                       O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (!fd) {
        error = "cannot create the machine memory " + path + ": " + std::strerror(errno);
        return {};
    }
    const bool reserved = reserve_blocks(fd.get(), path, error);
    const bool linked = reserved && linkat(dir_fd, temporary.c_str(), dir_fd, "memory", 0) == 0;
    const int link_error = errno;
    unlinkat(dir_fd, temporary.c_str(), 0);
    if (linked)
        return fd;
    fd.reset();
    if (!reserved)
        return {};
    if (link_error == EEXIST)  // another program made it meanwhile
        return UniqueFd(openat(dir_fd, "memory", O_RDWR | O_CLOEXEC | O_NOFOLLOW));
    error = "cannot create the machine memory " + path + ": " + std::strerror(link_error);
    return {};
}

UniqueFd open_memory_file(int dir_fd, const std::string& path, std::string& error) {
    UniqueFd fd(openat(dir_fd, "memory", O_RDWR | O_CLOEXEC | O_NOFOLLOW));
    if (fd || errno != ENOENT) {
        if (!fd)
            error = "cannot open the machine memory " + path + ": " + std::strerror(errno);
        return fd;
    }
    UniqueFd created = create_memory_file(dir_fd, path, error);
    if (!created && error.empty())
        error = "cannot open the machine memory " + path + ": " + std::strerror(errno);
    return created;
}

// Sizes checked (and an emptied file made a fresh machine, with a word on
// standard error) under the machine lock.
bool check_size(int fd, const std::string& path, std::string& error) {
    flock(fd, LOCK_EX);
    struct stat info {};
    fstat(fd, &info);
    bool ok = true;
    if (info.st_size == 0) {
        ok = reserve_blocks(fd, path, error);
        if (ok) {
            std::fprintf(stderr,
                         "%s: the machine memory %s was empty; a fresh machine replaces it\n",
                         program_invocation_short_name, path.c_str());
        }
    } else if (info.st_size != memory_size_bytes) {
        error = "the machine memory " + path + " has the wrong size (damaged); run 'vsdos reset'";
        ok = false;
    } else {
        ok = reserve_blocks(fd, path, error);
    }
    flock(fd, LOCK_UN);
    return ok;
}

bool map_memory(int dir_fd, std::string& error) {
    const std::string path = state.file.directory + "/memory";
    UniqueFd fd = open_memory_file(dir_fd, path, error);
    if (!fd)
        return false;
    struct stat info {};
    fstat(fd.get(), &info);
    if (!S_ISREG(info.st_mode)) {
        error = "the machine memory " + path + " is not a regular file; refusing to use it";
        return false;
    }
    if (info.st_uid != getuid()) {
        error = "the machine memory " + path + " belongs to another user; refusing to use it";
        return false;
    }
    if (!check_size(fd.get(), path, error))
        return false;
    void* mapped =
        mmap(nullptr, memory_size_bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd.get(), 0);
    if (mapped == MAP_FAILED) {
        error = "cannot map the machine memory " + path + ": " + std::strerror(errno);
        return false;
    }
    state.file.fd = std::move(fd);
    state.file.bytes = static_cast<std::uint8_t*>(mapped);
    guard_mapping(state.file.bytes, path);
    return true;
}

// Whether the environment still names the machine opened last, compared
// without building a string.
bool still_configured(const std::string& configured) {
    if (const char* named = std::getenv("VSDOS_MACHINE"); named != nullptr && *named != '\0')
        return configured == named;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime != nullptr && *runtime) {
        const std::size_t chars = std::strlen(runtime);
        return configured.size() == chars + 6 && configured.compare(0, chars, runtime) == 0 &&
               configured.compare(chars, 6, "/vsdos") == 0;
    }
    return configured.starts_with("/tmp/vsdos-");
}

}  // namespace

State& process_state() {
    return state;
}

std::string configured_directory() {
    if (const char* named = std::getenv("VSDOS_MACHINE"); named != nullptr && *named != '\0')
        return named;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime != nullptr && *runtime)
        return std::string(runtime) + "/vsdos";
    return "/tmp/vsdos-" + std::to_string(getuid());
}

Bookkeeping& bookkeeping() {
    return *reinterpret_cast<Bookkeeping*>(state.file.bytes + bookkeeping_linear);
}
const std::string& machine_directory() {
    return state.file.directory;
}
Owner self_owner() {
    return state.file.self;
}

std::uint64_t process_start_time(pid_t pid) {
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(pid));
    const UniqueFd fd(::open(path, O_RDONLY | O_CLOEXEC));
    if (!fd)
        return 0;
    char text[1024];
    const ssize_t got = read(fd.get(), text, sizeof text - 1);
    if (got <= 0)
        return 0;
    text[got] = '\0';
    // The command name may hold spaces and parentheses: fields count from the last ')'.
    const char* p = std::strrchr(text, ')');
    if (p == nullptr)
        return 0;
    p += 2;
    if (*p == 'Z' || *p == 'X')
        return 0;  // ended, not yet reaped
    for (int field = 3; field < 22 && p != nullptr; ++field) {
        p = std::strchr(p, ' ');
        if (p != nullptr)
            ++p;
    }
    if (p == nullptr)
        return 0;
    return std::strtoull(p, nullptr, 10);
}

bool owner_alive(const Owner& owner) {
    if (owner.pid == 0)
        return false;
    if (owner == state.file.self)
        return true;
    return process_start_time(static_cast<pid_t>(owner.pid)) == owner.start_time;
}

Lock::Lock() {
    // A signal caught while waiting must not let the holder in unlocked.
    while (flock(state.file.fd.get(), LOCK_EX) != 0 && errno == EINTR) {
    }
}
Lock::~Lock() {
    flock(state.file.fd.get(), LOCK_UN);
}

}  // namespace detail

void remove_memory_file() {
    std::string error;
    const UniqueFd dir_fd =
        detail::open_directory(detail::normal_directory(detail::configured_directory()), error);
    if (!dir_fd)
        return;
    struct stat info {};
    if (fstatat(dir_fd.get(), "memory", &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode) &&
        info.st_uid == getuid())
        unlinkat(dir_fd.get(), "memory", 0);
}

using namespace detail;

void set_lost_memory(LostMemory handling) {
    lost_memory_reported = handling == LostMemory::reported ? 1 : 0;
}

const char* memory_lost_reason() {
    return memory_lost != 0 ? lost_message.c_str() : nullptr;
}

const char* program_name() {
    return program_invocation_short_name;
}

Machine* Machine::open(std::string& error) {
    static Machine the_machine{process_state()};
    MemoryFile& file = process_state().file;
    if (file.bytes != nullptr && !forked && still_configured(file.configured))
        return &the_machine;
    if (memory_lost != 0) {
        error = lost_message;
        return nullptr;
    }
    static bool fork_noted = false;
    if (!fork_noted) {
        pthread_atfork(nullptr, nullptr, note_fork);
        fork_noted = true;
    }
    const std::string configured = configured_directory();
    const std::string dir = normal_directory(configured);
    const bool same = file.bytes != nullptr && dir == file.directory && !forked;
    forked = false;
    if (same) {
        file.configured = configured;
        return &the_machine;
    }
    const UniqueFd dir_fd = open_directory(dir, error);
    if (!dir_fd)
        return nullptr;
    forget_local_state();
    file.directory = dir;
    file.configured = configured;
    file.self.pid = static_cast<std::uint32_t>(getpid());
    file.self.start_time = process_start_time(getpid());
    ++file.session;
    const bool mapped = map_memory(dir_fd.get(), error);
    if (!mapped || !check_header(error)) {
        forget_local_state();
        file.directory.clear();
        file.configured.clear();
        return nullptr;
    }
    return &the_machine;
}

std::uint64_t Machine::session() const {
    return state_.file.session;
}

std::uint8_t* Machine::memory() {
    return state_.file.bytes;
}

std::uint8_t Machine::read8(std::uint32_t linear) const {
    return linear < memory_size_bytes ? state_.file.bytes[linear] : 0;
}
std::uint16_t Machine::read16(std::uint32_t linear) const {
    return static_cast<std::uint16_t>(read8(linear) | (read8(linear + 1) << 8));
}
void Machine::write8(std::uint32_t linear, std::uint8_t value) {
    if (linear < memory_size_bytes)
        state_.file.bytes[linear] = value;
}
void Machine::write16(std::uint32_t linear, std::uint16_t value) {
    write8(linear, static_cast<std::uint8_t>(value & 0xFF));
    write8(linear + 1, static_cast<std::uint8_t>(value >> 8));
}

FarPtr Machine::vector(int number) const {
    const auto at = static_cast<std::uint32_t>(number & 0xFF) * 4;
    return FarPtr{read16(at + 2), read16(at)};
}
void Machine::set_vector(int number, FarPtr value) {
    const auto at = static_cast<std::uint32_t>(number & 0xFF) * 4;
    write16(at, value.offset);
    write16(at + 2, value.segment);
}
std::uint8_t Machine::byte_at_vector(int number) const {
    return read8(vector(number).linear());
}

void Machine::reset() {
    Lock lock;
    std::memset(state_.file.bytes, 0, memory_size_bytes);
    Bookkeeping& book = bookkeeping();
    std::memcpy(book.magic, header_magic, sizeof header_magic);
    book.version = header_version;
    book.driver = DriverState{};
    book.driver.loaded = 0;
    forget_entries();
    ++state_.file.session;
}

}  // namespace platform::machine
