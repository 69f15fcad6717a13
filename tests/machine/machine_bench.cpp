// The machine's transport measured in interleaved rounds: one interrupt
// round trip between two processes, a full poll (the game raises the
// launcher's vector, the launcher's handler reads the device through the
// driver on interrupt 0x33 and fills the block, the frame goes back), each
// over the socket and over the doorbell (VSDOS_TRANSPORT), a bare ping-pong
// over the same kind of socket (SOCK_SEQPACKET) and a futex ping-pong over
// shared memory between two processes. The doorbell's full poll and the
// futex ping-pong are also timed one call at a time, after a pause of 0.5 ms
// and at a tic's pace (1/35 s), as a game polls once a tic, so that the
// owner is asleep when it is called; the full poll over the socket after the
// short pause too. Each round times every method in turn, so that noise
// falls on all of them alike; the program prints min/median/max of each
// method and of the ratios over the rounds, paced methods divided only by
// methods of the same pace.
//   machine_bench [--rounds N] [--calls N] [--tic-calls N]
#include <linux/futex.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "device/driver.h"
#include "launcher/control_handler.h"
#include "launcher/game_settings.h"
#include "launcher/settings.h"
#include "platform/machine/handles.h"
#include "platform/machine/machine.h"
#include "platform/machine/resident_driver.h"

namespace {

constexpr int bench_vector = 0x60;
constexpr int socket_bench_vector = 0x62;
constexpr std::size_t frame_bytes = 24;  // what a call carries each way

void add_one(platform::machine::Registers& regs, void*) {
    ++regs.ax;
}

// Forks a process that opens the machine, lets `setup` install an entry and
// give it, hooks `vector` to it and serves until killed; returns once the
// hook is in place.
template <typename Setup>
pid_t start_server(int vector, Setup setup) {
    int ready[2];
    if (pipe(ready) != 0)
        std::abort();
    const pid_t pid = fork();
    if (pid == 0) {
        close(ready[0]);
        std::string error;
        platform::machine::Machine* m = platform::machine::Machine::open(error);
        if (m == nullptr)
            _exit(1);
        const std::optional<platform::machine::FarPtr> entry = setup(*m);
        if (!entry)
            _exit(1);
        m->hook_vector(vector, *entry, m->vector(vector));
        if (write(ready[1], "r", 1) != 1)
            _exit(1);
        for (;;) m->serve(1000);
    }
    close(ready[1]);
    char c = 0;
    if (read(ready[0], &c, 1) != 1)
        std::abort();
    close(ready[0]);
    return pid;
}

constexpr int poll_vector = 0x61;
constexpr int socket_poll_vector = 0x63;

// The launcher's side of a poll: the doom handler with the Striker, its
// block in machine memory.
struct LauncherSide {
    launcher::LaunchSettings settings;
    device::DriverReader reader;
    std::unique_ptr<launcher::ControlHandler> handler;
    std::span<std::uint8_t> block;
};

void launcher_entry(platform::machine::Registers&, void* context) {
    auto* side = static_cast<LauncherSide*>(context);
    side->handler->poll(side->block);
}

pid_t start_launcher_side(int vector) {
    return start_server(vector, [](platform::machine::Machine& m) {
        platform::mousedrv::load(m, base::driver::code_striker);
        platform::mousedrv::set_reading_field("pitch", -3000);
        static LauncherSide side;
        side.settings.game_type = launcher::GameType::doom;
        side.settings.device_kind = device::DeviceKind::striker;
        launcher::fill_launch_defaults(side.settings);
        const std::size_t size = launcher::family_layout(launcher::GameType::doom).block_size_bytes;
        static auto memory = platform::machine::Allocation::allocate(
            m, static_cast<std::uint16_t>((size + 15) / 16));
        if (!memory || !device::device_present())
            return std::optional<platform::machine::FarPtr>{};
        side.block = {m.memory() + (std::uint32_t{memory->segment()} << 4), size};
        side.handler = launcher::make_handler(side.settings, side.reader);
        side.handler->prefill(side.block, side.settings.device_kind);
        side.handler->reset();
        return m.install_entry(launcher_entry, &side);
    });
}

// A process that echoes each frame on a socket pair until it closes.
struct SocketEcho {
    int fd = -1;
    pid_t pid = -1;
    SocketEcho() {
        int pair[2];
        if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, pair) != 0)
            std::abort();
        pid = fork();
        if (pid == 0) {
            close(pair[0]);
            char buffer[frame_bytes];
            while (recv(pair[1], buffer, sizeof buffer, 0) == static_cast<ssize_t>(sizeof buffer))
                if (send(pair[1], buffer, sizeof buffer, MSG_NOSIGNAL) < 0)
                    break;
            _exit(0);
        }
        close(pair[1]);
        fd = pair[0];
    }
    ~SocketEcho() {
        close(fd);
        waitpid(pid, nullptr, 0);
    }
    void call() {
        char buffer[frame_bytes] = {};
        send(fd, buffer, sizeof buffer, MSG_NOSIGNAL);
        recv(fd, buffer, sizeof buffer, 0);
    }
};

// Two processes handing a turn word back and forth in shared memory,
// sleeping on the futex between turns.
struct FutexEcho {
    enum : std::uint32_t { caller_turn = 0, echo_turn = 1, stop = 2 };
    std::atomic<std::uint32_t>* turn = nullptr;
    pid_t pid = -1;

    static void wait_while(std::atomic<std::uint32_t>* word, std::uint32_t value) {
        while (word->load() == value)
            syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(word), FUTEX_WAIT, value, nullptr,
                    nullptr, 0);
    }
    static void wake(std::atomic<std::uint32_t>* word) {
        syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(word), FUTEX_WAKE, 1, nullptr, nullptr,
                0);
    }
    FutexEcho() {
        void* shared =
            mmap(nullptr, 4096, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        if (shared == MAP_FAILED)
            std::abort();
        turn = new (shared) std::atomic<std::uint32_t>(caller_turn);
        pid = fork();
        if (pid == 0) {
            for (;;) {
                wait_while(turn, caller_turn);
                if (turn->load() == stop)
                    _exit(0);
                turn->store(caller_turn);
                wake(turn);
            }
        }
    }
    ~FutexEcho() {
        turn->store(stop);
        wake(turn);
        waitpid(pid, nullptr, 0);
        munmap(turn, 4096);
    }
    void call() {
        turn->store(echo_turn);
        wake(turn);
        wait_while(turn, echo_turn);
    }
};

// A serving process on `vector`, ended when the object goes.
struct Server {
    pid_t pid;
    int vector;
    ~Server() {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
};

// How a method's calls are spaced: back to back, or one at a time after a pause.
struct Pace {
    std::chrono::microseconds pause{0};  // 0: back to back
    int calls = 0;                       // the calls of a round
};

struct Method {
    const char* name;
    std::function<bool()> call;
    Pace pace;
    std::vector<double> ns_per_call;
};

double ns_per_call(Method& method, int calls) {
    using Clock = std::chrono::steady_clock;
    if (method.pace.pause.count() == 0) {
        const auto start = Clock::now();
        for (int i = 0; i < calls; ++i)
            if (!method.call())
                return -1;
        const auto elapsed = Clock::now() - start;
        return std::chrono::duration<double, std::nano>(elapsed).count() / calls;
    }
    Clock::duration in_calls{};
    for (int i = 0; i < calls; ++i) {
        std::this_thread::sleep_for(method.pace.pause);
        const auto start = Clock::now();
        if (!method.call())
            return -1;
        in_calls += Clock::now() - start;
    }
    return std::chrono::duration<double, std::nano>(in_calls).count() / calls;
}

void print_spread(const char* name, std::vector<double> values, const char* unit) {
    std::sort(values.begin(), values.end());
    std::printf("%-32s min %9.2f  median %9.2f  max %9.2f %s\n", name, values.front(),
                values[values.size() / 2], values.back(), unit);
}

std::vector<double> ratios(const Method& a, const Method& b) {
    std::vector<double> out;
    for (std::size_t i = 0; i < a.ns_per_call.size(); ++i)
        out.push_back(a.ns_per_call[i] / b.ns_per_call[i]);
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    int rounds = 15, calls = 20000, tic_calls = 10;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--rounds") == 0)
            rounds = std::max(1, std::atoi(argv[i + 1]));
        else if (std::strcmp(argv[i], "--calls") == 0)
            calls = std::max(1, std::atoi(argv[i + 1]));
        else if (std::strcmp(argv[i], "--tic-calls") == 0)
            tic_calls = std::max(1, std::atoi(argv[i + 1]));
    }
    char pattern[] = "/tmp/vsbench-XXXXXX";
    if (mkdtemp(pattern) == nullptr)
        return 1;
    setenv("VSDOS_MACHINE", (std::string(pattern) + "/m").c_str(), 1);
    int status = 0;
    {
        SocketEcho socket_echo;
        FutexEcho futex_echo;
        const auto start_adder = [](int vector) {
            return Server{start_server(vector,
                                       [](platform::machine::Machine& m) {
                                           return m.install_entry(add_one, nullptr);
                                       }),
                          vector};
        };
        const Server round_trip_server = start_adder(bench_vector);
        const Server socket_round_trip_server = start_adder(socket_bench_vector);
        const Server poll_server{start_launcher_side(poll_vector), poll_vector};
        const Server socket_poll_server{start_launcher_side(socket_poll_vector),
                                        socket_poll_vector};
        std::string error;
        platform::machine::Machine* m = platform::machine::Machine::open(error);
        if (m == nullptr) {
            std::fprintf(stderr, "machine_bench: %s\n", error.c_str());
            return 1;
        }
        auto raise = [m](int vector) {
            platform::machine::Registers regs;
            return m->raise(vector, regs) == platform::machine::CallStatus::ok;
        };
        // The transport is chosen when a connection is made: the first call
        // to each owner makes the one it keeps.
        setenv("VSDOS_TRANSPORT", "socket", 1);
        const bool socket_connected = raise(socket_bench_vector) && raise(socket_poll_vector);
        setenv("VSDOS_TRANSPORT", "doorbell", 1);
        if (!socket_connected || !raise(bench_vector) || !raise(poll_vector)) {
            std::fprintf(stderr, "machine_bench: the owners do not answer\n");
            return 1;
        }
        const Pace back_to_back{std::chrono::microseconds(0), calls};
        const Pace paused{std::chrono::microseconds(500), calls / 20 + 1};
        const Pace tic{std::chrono::microseconds(28571), tic_calls};  // 35 tics a second
        const auto futex_call = [&] {
            futex_echo.call();
            return true;
        };
        std::vector<Method> methods = {
            {"seqpacket ping-pong",
             [&] {
                 socket_echo.call();
                 return true;
             },
             back_to_back,
             {}},
            {"futex ping-pong", futex_call, back_to_back, {}},
            {"round trip, socket", [&] { return raise(socket_bench_vector); }, back_to_back, {}},
            {"round trip, doorbell", [&] { return raise(bench_vector); }, back_to_back, {}},
            {"full poll, socket", [&] { return raise(socket_poll_vector); }, back_to_back, {}},
            {"full poll, doorbell", [&] { return raise(poll_vector); }, back_to_back, {}},
            {"paused futex ping-pong", futex_call, paused, {}},
            {"paused full poll, socket", [&] { return raise(socket_poll_vector); }, paused, {}},
            {"paused full poll, doorbell", [&] { return raise(poll_vector); }, paused, {}},
            {"tic futex ping-pong", futex_call, tic, {}},
            {"tic full poll, doorbell", [&] { return raise(poll_vector); }, tic, {}},
        };
        std::map<std::string, const Method*> by_name;
        for (const Method& method : methods) by_name[method.name] = &method;
        for (Method& method : methods)  // warm-up
            ns_per_call(method, std::max(1, method.pace.calls / 10));
        for (int round = 0; round < rounds && status == 0; ++round) {
            for (Method& method : methods) {
                const double ns = ns_per_call(method, method.pace.calls);
                if (ns < 0) {
                    std::fprintf(stderr, "machine_bench: %s failed\n", method.name);
                    status = 1;
                    break;
                }
                method.ns_per_call.push_back(ns);
            }
        }
        if (status == 0) {
            std::printf(
                "%d interleaved rounds of %d calls each (paused: %d calls, %lld us apart; "
                "tic: %d calls, %.1f ms apart)\n",
                rounds, calls, paused.calls, static_cast<long long>(paused.pause.count()),
                tic.calls, static_cast<double>(tic.pause.count()) / 1000);
            for (const Method& method : methods)
                print_spread(method.name, method.ns_per_call, "ns");
            const auto ratio = [&](const char* label, const char* a, const char* b) {
                print_spread(label, ratios(*by_name.at(a), *by_name.at(b)), "");
            };
            ratio("round trip, socket / seqpacket", "round trip, socket", "seqpacket ping-pong");
            ratio("full poll, socket / seqpacket", "full poll, socket", "seqpacket ping-pong");
            ratio("full poll, socket / futex", "full poll, socket", "futex ping-pong");
            ratio("full poll, doorbell / seqpacket", "full poll, doorbell", "seqpacket ping-pong");
            ratio("full poll, doorbell / futex", "full poll, doorbell", "futex ping-pong");
            ratio("full poll, doorbell / socket", "full poll, doorbell", "full poll, socket");
            ratio("paused poll, doorbell / futex", "paused full poll, doorbell",
                  "paused futex ping-pong");
            ratio("paused poll, doorbell / socket", "paused full poll, doorbell",
                  "paused full poll, socket");
            ratio("tic poll, doorbell / futex", "tic full poll, doorbell", "tic futex ping-pong");
        }
        m->reclaim_dead_owners();
    }
    std::error_code ignored;
    std::filesystem::remove_all(pattern, ignored);
    return status;
}
