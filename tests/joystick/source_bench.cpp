// The resident joystick source's two ways of waiting, measured in
// interleaved rounds on a machine of the bench's own: the fixed 4 ms period
// (VSDOS_JOYSTICK_WAIT=poll) and the wait on the controller's changes (here
// the test stick's script). For each: the source's idle CPU share and
// wake-ups (context switches of its threads) a second, and the latency from
// a change of the controller to function 0x5301 giving its value to a
// reader that calls it without pause. Prints min/median/max of each.
//   joystick_source_bench [--rounds N] [--idle-ms N] [--changes N]
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "base/driver_protocol.h"
#include "platform/machine/machine.h"
#include "tests/common/test_machine.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int status_skipped = 77;

struct Options {
    int rounds = 5;
    int idle_ms = 1000;
    int changes = 30;
};

// CPU time (ns) and context switches of all the process's threads.
struct Usage {
    double cpu_ns = 0;
    double switches = 0;
};

Usage usage_of(int pid) {
    Usage usage;
    const fs::path tasks = "/proc/" + std::to_string(pid) + "/task";
    std::error_code error;
    for (const auto& task : fs::directory_iterator(tasks, error)) {
        std::ifstream schedstat(task.path() / "schedstat");
        double run_ns = 0;
        if (schedstat >> run_ns)
            usage.cpu_ns += run_ns;
        std::ifstream status(task.path() / "status");
        for (std::string line; std::getline(status, line);) {
            if (line.starts_with("voluntary_ctxt_switches:") ||
                line.starts_with("nonvoluntary_ctxt_switches:"))
                usage.switches += std::stod(line.substr(line.find(':') + 1));
        }
    }
    return usage;
}

struct Figures {
    std::vector<double> cpu_percent, wakeups_per_second, latency_ms;
};

struct Mode {
    const char* name;
    const char* wait;  // VSDOS_JOYSTICK_WAIT, nullptr: unset
    Figures figures;
};

class Bench {
  public:
    explicit Bench(const Options& options) : options_(options) {
        ::setenv("HOME", machine_.root().c_str(), 1);
    }

    // "" when the source started; otherwise why it cannot run here.
    std::string start_source(const Mode& mode) {
        if (mode.wait != nullptr)
            ::setenv("VSDOS_JOYSTICK_WAIT", mode.wait, 1);
        else
            ::unsetenv("VSDOS_JOYSTICK_WAIT");
        script(0);
        const vstest::RunResult load = machine_.run(
            {MOUSEDRV_PATH, "load", "--source", "virtual-test:" + script_path().string()});
        ::unsetenv("VSDOS_JOYSTICK_WAIT");
        const auto at = load.out.find("(pid ");
        if (load.status != 0 || at == std::string::npos)
            return load.err.empty() ? load.out : load.err;
        pid_ = std::stoi(load.out.substr(at + 5));
        return "";
    }
    void stop_source() { machine_.run({MOUSEDRV_PATH, "unload"}); }

    void measure(Mode& mode) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));  // past the start
        const Usage before = usage_of(pid_);
        const auto started = Clock::now();
        std::this_thread::sleep_for(std::chrono::milliseconds(options_.idle_ms));
        const Usage after = usage_of(pid_);
        const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
        mode.figures.cpu_percent.push_back((after.cpu_ns - before.cpu_ns) / 1e9 / seconds * 100);
        mode.figures.wakeups_per_second.push_back((after.switches - before.switches) / seconds);
        for (int i = 0; i < options_.changes; ++i) {
            if (const auto ms = change_latency_ms(i % 2 == 0 ? 1 : -1))
                mode.figures.latency_ms.push_back(*ms);
            std::this_thread::sleep_for(std::chrono::milliseconds(3));
        }
    }

  private:
    fs::path script_path() const { return machine_.root() / "stick.script"; }
    // The stick pushed all the way back (1), forward (-1) or centred (0),
    // written beside the script; the change is the rename.
    void prepare_script(int direction) {
        std::ofstream(next_script_path()) << "axis 1 "
                                          << (direction > 0   ? 32767
                                              : direction < 0 ? -32768
                                                              : 0)
                                          << "\n";
    }
    fs::path next_script_path() const { return machine_.root() / "stick.script.new"; }
    void script(int direction) {
        prepare_script(direction);
        fs::rename(next_script_path(), script_path());
    }
    // The pitch word function 0x5301 gives.
    std::optional<std::int16_t> driver_pitch(platform::machine::Machine& m, std::uint16_t segment) {
        platform::machine::Registers regs;
        regs.ax = base::driver::function::read_device;
        regs.es = segment;
        regs.dx = 0;
        if (m.raise(base::driver::vector, regs) != platform::machine::CallStatus::ok)
            return std::nullopt;
        return static_cast<std::int16_t>(m.read16((std::uint32_t{segment} << 4) + 6));
    }
    std::optional<double> change_latency_ms(int direction) {
        std::string error;
        platform::machine::Machine* m = platform::machine::Machine::open(error);
        if (m == nullptr)
            return std::nullopt;
        const auto segment = m->allocate(1);
        if (!segment)
            return std::nullopt;
        const std::int16_t wanted = direction > 0 ? 6000 : -6000;
        prepare_script(direction);
        // Past the source's look at the new file, which changes nothing yet.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        const auto changed = Clock::now();
        fs::rename(next_script_path(), script_path());
        std::optional<double> ms;
        while (Clock::now() - changed < std::chrono::seconds(2)) {
            if (driver_pitch(*m, *segment) == wanted) {
                ms = std::chrono::duration<double, std::milli>(Clock::now() - changed).count();
                break;
            }
        }
        m->release(*segment);
        return ms;
    }

    Options options_;
    vstest::TestMachine machine_;
    int pid_ = -1;
};

void print_figures(const char* what, std::vector<double> values, const char* unit) {
    if (values.empty()) {
        std::printf("  %-22s no figures\n", what);
        return;
    }
    std::sort(values.begin(), values.end());
    std::printf("  %-22s min %9.3f  median %9.3f  max %9.3f %s (%zu)\n", what, values.front(),
                values[values.size() / 2], values.back(), unit, values.size());
}

Options parse_options(int argc, char** argv) {
    Options options;
    for (int i = 1; i + 1 < argc; i += 2) {
        const int value = std::max(1, std::atoi(argv[i + 1]));
        if (std::strcmp(argv[i], "--rounds") == 0)
            options.rounds = value;
        else if (std::strcmp(argv[i], "--idle-ms") == 0)
            options.idle_ms = value;
        else if (std::strcmp(argv[i], "--changes") == 0)
            options.changes = value;
    }
    return options;
}

}  // namespace

int main(int argc, char** argv) {
    const Options options = parse_options(argc, argv);
    Bench bench(options);
    Mode modes[] = {{"polling every 4 ms", "poll", {}}, {"waiting on changes", nullptr, {}}};
    for (int round = 0; round < options.rounds; ++round) {
        // Each round takes the two in turn, the first one alternating.
        for (int turn = 0; turn < 2; ++turn) {
            Mode& mode = modes[(round + turn) % 2];
            const std::string why = bench.start_source(mode);
            if (!why.empty()) {
                std::printf("skipped: the joystick source does not start here: %s\n", why.c_str());
                return status_skipped;
            }
            bench.measure(mode);
            bench.stop_source();
        }
    }
    std::printf("joystick source, %d rounds, %d ms idle and %d changes a round\n", options.rounds,
                options.idle_ms, options.changes);
    for (const Mode& mode : modes) {
        std::printf("%s:\n", mode.name);
        print_figures("idle CPU", mode.figures.cpu_percent, "% of a core");
        print_figures("idle wake-ups", mode.figures.wakeups_per_second, "a second");
        print_figures("change to 0x5301", mode.figures.latency_ms, "ms");
    }
    return 0;
}
