// The machine's memory: a file in the machine directory that every program
// of the machine maps, with the vector table at its start and the
// bookkeeping area at segment 0xB000, and the lock around table updates.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/machine/machine.h"
#include "platform/machine/machine_internal.h"

namespace platform::machine {
namespace detail {
namespace {

State state;

bool prepare_directory(const std::string& dir, std::string& error) {
    if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
        error = "cannot create the machine directory " + dir + ": " + std::strerror(errno);
        return false;
    }
    struct stat info {};
    if (lstat(dir.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        error = "the machine directory " + dir + " is not a directory";
        return false;
    }
    if (info.st_uid != getuid()) {
        error = "the machine directory " + dir + " belongs to another user; refusing to use it";
        return false;
    }
    if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        error = "the machine directory " + dir + " is writable by others; refusing to use it";
        return false;
    }
    return true;
}

void forget_local_state() {
    close_transport();
    MemoryFile& file = state.file;
    if (file.bytes != nullptr)
        munmap(file.bytes, memory_size_bytes);
    if (file.fd >= 0)
        close(file.fd);
    file.bytes = nullptr;
    file.fd = -1;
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

bool map_memory(std::string& error) {
    const std::string path = state.file.directory + "/memory";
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
    flock(fd, LOCK_EX);
    fstat(fd, &info);
    bool sized = info.st_size == memory_size_bytes;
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
    state.file.fd = fd;
    state.file.bytes = static_cast<std::uint8_t*>(mapped);
    return true;
}

}  // namespace

State& process_state() {
    return state;
}

std::string configured_directory() {
    if (const char* named = std::getenv("VSDOS_MACHINE"); named != nullptr && *named != '\0') {
        return named;
    }
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime != nullptr && *runtime) {
        return std::string(runtime) + "/vsdos";
    }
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
    while (flock(state.file.fd, LOCK_EX) != 0 && errno == EINTR) {
    }
}
Lock::~Lock() {
    flock(state.file.fd, LOCK_UN);
}

}  // namespace detail

using namespace detail;

Machine* Machine::open(std::string& error) {
    static Machine the_machine{process_state()};
    MemoryFile& file = process_state().file;
    const std::string dir = configured_directory();
    if (file.bytes != nullptr && dir == file.directory &&
        file.self.pid == static_cast<std::uint32_t>(getpid()))
        return &the_machine;
    if (!prepare_directory(dir, error))
        return nullptr;
    forget_local_state();
    file.directory = dir;
    file.self.pid = static_cast<std::uint32_t>(getpid());
    file.self.start_time = process_start_time(getpid());
    if (!map_memory(error) || !check_header(error)) {
        forget_local_state();
        file.directory.clear();
        return nullptr;
    }
    return &the_machine;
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
}

}  // namespace platform::machine
