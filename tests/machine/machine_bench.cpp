// One interrupt round trip between two processes against a bare ping-pong
// of the same primitive (a SOCK_SEQPACKET Unix socket) between two
// processes, in one run; prints the ratio.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "platform/machine/machine.h"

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

pid_t start_owner() {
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
        auto entry = m->install_entry(add_one, nullptr);
        if (!entry)
            _exit(1);
        m->hook_vector(bench_vector, *entry, m->vector(bench_vector));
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

void BM_InterruptRoundTrip(benchmark::State& state) {
    const pid_t owner = start_owner();
    std::string error;
    platform::machine::Machine* m = platform::machine::Machine::open(error);
    if (m == nullptr) {
        state.SkipWithError(error.c_str());
        return;
    }
    platform::machine::Registers regs;
    for (auto _ : state) {
        if (m->raise(bench_vector, regs) != platform::machine::CallStatus::ok) {
            state.SkipWithError("the call failed");
            break;
        }
    }
    kill(owner, SIGKILL);
    waitpid(owner, nullptr, 0);
    m->reclaim_dead_owners();
}
BENCHMARK(BM_InterruptRoundTrip);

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
    if (bare > 0 && call > 0) {
        std::printf("interrupt round trip / bare ping-pong = %.2f (goal: within 1.50)\n",
                    call / bare);
    }
    std::error_code ignored;
    std::filesystem::remove_all(pattern, ignored);
    return 0;
}
