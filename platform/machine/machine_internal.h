// Layout of the machine's bookkeeping area and what the machine's own parts
// (child programs, the resident driver, the commands) share.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "base/driver_protocol.h"
#include "platform/machine/doorbell.h"
#include "platform/machine/driver_core.h"
#include "platform/machine/machine.h"
#include "platform/unique_fd.h"

namespace platform::machine::detail {

// Everything from segment 0xB000 upward belongs to the machine itself;
// programs allocate between these two segments.
constexpr std::uint16_t first_program_segment = 0x0100;
constexpr std::uint16_t end_program_segment = 0xA000;
constexpr std::uint32_t bookkeeping_linear = 0xB0000;

constexpr int max_allocations = 256;
constexpr int max_hooks = 256;

// A process identity that pid reuse cannot fake: the pid and the start
// time the kernel gives in /proc/<pid>/stat.
struct Owner {
    std::uint32_t pid = 0;
    std::uint32_t reserved = 0;
    std::uint64_t start_time = 0;
    friend bool operator==(const Owner&, const Owner&) = default;
};

struct AllocationRecord {
    std::uint16_t segment = 0;
    std::uint16_t paragraphs = 0;  // 0: slot unused
    std::uint32_t reserved = 0;
    Owner owner;
};

struct HookRecord {
    std::uint16_t used = 0;
    std::uint16_t vector = 0;
    std::uint32_t reserved = 0;
    Owner owner;
    FarPtr entry;
    FarPtr saved;
};

// The resident driver's state: it stays on the machine between program runs.
struct DriverState {
    std::uint16_t loaded = 0;
    mousedrv::CoreState core;  // the device, its settings and reading, the event handler
    FarPtr saved_vector;       // vector 0x33 before the driver was loaded
    // The host controller process that writes the reading; pid 0 while the
    // reading is the simulated device's, set by `mousedrv set`.
    Owner source;
    char source_name[64] = {};  // the controller it follows, "" while none is connected
    // Calls of functions 0x5371 and 0x5374 since the driver was loaded, so
    // that a test can tell a setting sent again from one not sent.
    std::uint16_t sensitivity_sets = 0;
    std::uint16_t button_sets = 0;
    // The readings `mousedrv load --readings` stored at driver_readings_linear
    // for function 0x5301 to step through, one a call; 0: none.
    std::uint16_t sequence_readings = 0;
    std::uint16_t sequence_next = 0;  // the index the next call of 0x5301 returns
    // The gamepad the source follows, for function 0x53D0 (pad_present 0:
    // none), and the calls of 0x53D0 since the driver was loaded.
    std::uint16_t pad_present = 0;
    std::uint16_t pad_buttons = 0;
    std::uint16_t pad_stick = 0;
    std::uint32_t pad_calls = 0;
    char source_section[64] = {};  // the mousedrv.ini section the source maps by, "" while none
};

constexpr char header_magic[8] = {'V', 'S', 'D', 'O', 'S', 'M', 'E', 'M'};
constexpr std::uint32_t header_version = 1;

struct Bookkeeping {
    char magic[8] = {};
    std::uint32_t version = 0;
    std::uint32_t reserved = 0;
    AllocationRecord allocations[max_allocations];
    HookRecord hooks[max_hooks];
    DriverState driver;
};
static_assert(sizeof(Bookkeeping) < 0x4000);

// The driver's entry, its static data and its event record lie in the
// bookkeeping area too, above the tables.
constexpr FarPtr driver_entry{0xB400, 0x0000};
constexpr std::uint16_t event_record_segment = 0xB401;
// The driver's stored readings, seven little-endian words each, above them.
constexpr std::uint32_t driver_readings_linear = 0xB5000;
constexpr std::uint32_t driver_reading_bytes = 14;

// Marker bytes at an entry's first byte.
constexpr std::uint8_t entry_marker = 0xF1;
constexpr std::uint8_t driver_marker = 0xF2;
constexpr std::uint8_t iret_byte = 0xCF;
// What a removed entry keeps at its first byte until its paragraph is reused,
// so that a vector still pointing there can be found and put right.
constexpr std::uint8_t removed_entry_marker = 0xF0;

// What this process knows of its machine. There is one per process
// (process_state()); open() fills it afresh, also in a forked child.
struct MemoryFile {
    std::string directory;      // absolute and normalised
    std::string configured;     // as the environment gave it
    std::uint64_t session = 0;  // counts the opens and resets of this process
    UniqueFd fd;
    std::uint8_t* bytes = nullptr;  // memory_size_bytes, mapped shared
    Owner self;
};
struct LocalEntry {
    InterruptHandler handler = nullptr;
    void* context = nullptr;
    FarPtr where;
    bool running = false;  // its handler is running now
};
// How long a call to another process waits for its reply, and a new
// connection for its doorbell, while the owner lives: far above any
// handler's work, so that only an owner that has stopped serving meets it.
constexpr std::chrono::milliseconds default_reply_bound{30'000};

struct Transport {
    // The reply bound of this process's calls; a test sets a short one.
    std::chrono::milliseconds reply_bound = default_reply_bound;
    std::vector<LocalEntry> entries;  // index = the entry's number; handler null when removed
    UniqueFd listen_fd;
    std::string socket_path;
    // The pages and bell of this process's doorbell, made when a caller first asks.
    std::unique_ptr<DoorbellOwner> doorbell;
    struct Client {
        UniqueFd fd;
        int slot = -1;  // its doorbell slot; -1: it calls over the socket
    };
    std::vector<Client> clients;
    struct Connection {
        Owner owner;
        UniqueFd fd;
        std::optional<DoorbellLine> doorbell;  // none: calls go over the socket
    };
    std::vector<Connection> connections;  // to other owners, kept open for speed
};
struct State {
    MemoryFile file;
    Transport transport;
};
State& process_state();

// VSDOS_MACHINE, else $XDG_RUNTIME_DIR/vsdos, else /tmp/vsdos-<uid>.
std::string configured_directory();

Bookkeeping& bookkeeping();
const std::string& machine_directory();
Owner self_owner();
bool owner_alive(const Owner& owner);
std::uint64_t process_start_time(pid_t pid);  // 0 when the process is gone

// The machine lock (an flock on the memory file) around table updates.
class Lock {
  public:
    Lock();
    ~Lock();
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;
};

// Waits up to timeout_ms for `extra_fd` (-1 for none) while serving this
// process's entries. `mask` is the signal mask during the wait (nullptr:
// unchanged). Gives 1 when extra_fd is readable, 0 on timeout, -1 when a
// signal interrupted the wait.
int wait_and_serve(int timeout_ms, int extra_fd, const void* mask);

// The socket transport (machine_transport.cpp).
std::string socket_path_for(std::uint32_t pid);
// Listens for calls to this process's entries; false when it cannot.
bool ensure_listening();
// Closes this process's sockets and forgets its entries. After a fork the
// listening socket's file is the parent's and stays.
void close_transport();
// Forgets this process's entries, as a machine reset does.
void forget_entries();

// The resident driver, run in the calling process.
void driver_interrupt(Machine& machine, Registers& regs);

// Calls the entry at `entry` with `regs`, as raise() does for a vector.
CallStatus call_entry(Machine& machine, FarPtr entry, Registers& regs);

}  // namespace platform::machine::detail
