// One interrupt round trip between two processes, and a full poll (the
// game raises the launcher's vector, the launcher's handler reads the device
// through the driver on interrupt 0x33 and fills the block, the frame goes
// back), against a bare ping-pong of the same primitive (a SOCK_SEQPACKET
// Unix socket) between two processes, in one run; prints the ratios.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "device/driver.h"
#include "launcher/control_handler.h"
#include "launcher/game_settings.h"
#include "launcher/settings.h"
#include "platform/machine/handles.h"
#include "platform/machine/machine.h"
#include "platform/machine/resident_driver.h"

namespace {

constexpr int bench_vector = 0x60;
constexpr std::size_t frame_bytes = 24;  // what a call carries each way

pid_t start_echo(int& fd) {
    int pair[2];
    if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, pair) != 0)
        std::abort();
    const pid_t pid = fork();
    if (pid == 0) {
        close(pair[0]);
        char buffer[frame_bytes];
        while (recv(pair[1], buffer, sizeof buffer, 0) == static_cast<ssize_t>(sizeof buffer)) {
            if (send(pair[1], buffer, sizeof buffer, MSG_NOSIGNAL) < 0)
                break;
        }
        _exit(0);
    }
    close(pair[1]);
    fd = pair[0];
    return pid;
}

void BM_BarePingPong(benchmark::State& state) {
    int fd = -1;
    const pid_t echo = start_echo(fd);
    char buffer[frame_bytes] = {};
    for (auto _ : state) {
        send(fd, buffer, sizeof buffer, MSG_NOSIGNAL);
        recv(fd, buffer, sizeof buffer, 0);
        benchmark::DoNotOptimize(buffer);
    }
    close(fd);
    waitpid(echo, nullptr, 0);
}
BENCHMARK(BM_BarePingPong);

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

// Raises `vector` once per iteration, then ends the serving process.
void time_raises(benchmark::State& state, pid_t server, int vector, const char* failure) {
    std::string error;
    platform::machine::Machine* m = platform::machine::Machine::open(error);
    if (m == nullptr) {
        state.SkipWithError(error.c_str());
        return;
    }
    platform::machine::Registers regs;
    for (auto _ : state) {
        if (m->raise(vector, regs) != platform::machine::CallStatus::ok) {
            state.SkipWithError(failure);
            break;
        }
    }
    kill(server, SIGKILL);
    waitpid(server, nullptr, 0);
    m->reclaim_dead_owners();
}

void BM_InterruptRoundTrip(benchmark::State& state) {
    const pid_t owner = start_server(bench_vector, [](platform::machine::Machine& m) {
        return m.install_entry(add_one, nullptr);
    });
    time_raises(state, owner, bench_vector, "the call failed");
}
BENCHMARK(BM_InterruptRoundTrip);

constexpr int poll_vector = 0x61;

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

pid_t start_launcher_side() {
    return start_server(poll_vector, [](platform::machine::Machine& m) {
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

void BM_FullPoll(benchmark::State& state) {
    time_raises(state, start_launcher_side(), poll_vector, "the poll failed");
}
BENCHMARK(BM_FullPoll);

class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& reports) override {
        for (const auto& run : reports) times_[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(reports);
    }
    double time(const std::string& name) const {
        auto it = times_.find(name);
        return it == times_.end() ? 0 : it->second;
    }

  private:
    std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
    char pattern[] = "/tmp/vsbench-XXXXXX";
    if (mkdtemp(pattern) == nullptr)
        return 1;
    setenv("VSDOS_MACHINE", (std::string(pattern) + "/m").c_str(), 1);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double bare = reporter.time("BM_BarePingPong");
    const double call = reporter.time("BM_InterruptRoundTrip");
    const double poll = reporter.time("BM_FullPoll");
    if (bare > 0 && call > 0) {
        std::printf("interrupt round trip / bare ping-pong = %.2f (goal: within 1.50)\n",
                    call / bare);
    }
    if (bare > 0 && poll > 0)
        std::printf("full poll / bare ping-pong = %.2f (goal: within 1.30)\n", poll / bare);
    std::error_code ignored;
    std::filesystem::remove_all(pattern, ignored);
    return 0;
}
