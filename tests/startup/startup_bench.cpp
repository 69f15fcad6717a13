// Start-up of the programs measured in interleaved rounds against a C++
// hello built for the bench: vsmenu and padcp headless with a script that
// leaves at once (the first frame is drawn, the first key test finds the
// script run out), `vsmenu --version` (loading and ending alone, no frame),
// `mousedrv status` and `vsdos vector 0x33` on a machine of the bench's own
// with the driver loaded. Each round runs every command
// once, so that noise falls on all of them alike; the bench prints, per
// command, min/median/max of the wall time from start to end, of the maximum
// resident set size, and of the ratios to the hello of the same round.
//   startup_bench [--rounds N] [--also DIR]
// --also DIR runs the same commands also from the programs in DIR (vsmenu,
// padcp, mousedrv, vsdos), for instance a build from before a change.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/common/test_machine.h"

namespace {

struct Command {
    std::string label;
    std::vector<std::string> args;
};

struct Sample {
    double wall_ms = 0;
    double max_rss_mb = 0;
    int status = -1;
};

// Runs `args` in `cwd` with its output thrown away; the wall time from
// before the fork to the end of the wait, and the child's maximum RSS.
Sample run_once(const std::vector<std::string>& args, const std::filesystem::path& cwd) {
    std::vector<char*> argv;
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, STDIN_FILENO);
        ::dup2(null, STDOUT_FILENO);
        ::dup2(null, STDERR_FILENO);
        if (::chdir(cwd.c_str()) != 0)
            ::_exit(126);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    Sample sample;
    if (pid < 0)
        return sample;
    int status = 0;
    rusage usage{};
    if (::wait4(pid, &status, 0, &usage) != pid)
        return sample;
    const auto end = std::chrono::steady_clock::now();
    sample.wall_ms = std::chrono::duration<double, std::milli>(end - start).count();
    sample.max_rss_mb = static_cast<double>(usage.ru_maxrss) / 1024.0;  // ru_maxrss is in KiB
    sample.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return sample;
}

struct Spread {
    double min = 0, median = 0, max = 0;
};

Spread spread(std::vector<double> values) {
    if (values.empty())
        return {};
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    const double median = n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    return {values.front(), median, values.back()};
}

std::string shown(const Spread& s, const char* format) {
    char text[96];
    std::snprintf(text, sizeof text, format, s.min, s.median, s.max);
    return text;
}

std::vector<Command> commands_from(const std::string& tag, const std::string& vsmenu,
                                   const std::string& padcp, const std::string& mousedrv,
                                   const std::string& vsdos) {
    return {
        {"vsmenu headless" + tag, {vsmenu}},
        {"vsmenu --version" + tag, {vsmenu, "--version"}},
        {"padcp headless" + tag, {padcp}},
        {"mousedrv status" + tag, {mousedrv, "status"}},
        {"vsdos vector 0x33" + tag, {vsdos, "vector", "0x33"}},
    };
}

}  // namespace

int main(int argc, char** argv) {
    int rounds = 20;
    std::string also;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--rounds") == 0) {
            rounds = std::max(1, std::atoi(argv[i + 1]));
        } else if (std::strcmp(argv[i], "--also") == 0) {
            also = argv[i + 1];
        }
    }

    vstest::TestMachine machine;
    ::setenv("HOME", machine.root().c_str(), 1);
    const std::filesystem::path script = machine.root() / "leave_at_once.txt";
    std::ofstream(script) << "# no steps: the first key test finds the script run out\n";
    ::setenv("VSDOS_VIDEO", "headless", 1);
    ::setenv("VSDOS_INPUT", script.c_str(), 1);
    ::unsetenv("VSDOS_SCREENSHOT");
    // The leak check at the end of a sanitized run is no part of start-up.
    ::setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
    const vstest::RunResult load = machine.run({MOUSEDRV_PATH, "load"}, machine.root());
    if (load.status != 0) {
        std::printf("mousedrv load failed (status %d): %s", load.status, load.err.c_str());
        return 0;
    }

    std::vector<Command> commands = {{"C++ hello", {STARTUP_HELLO_PATH}}};
    for (Command& c : commands_from("", VSMENU_PATH, PADCP_PATH, MOUSEDRV_PATH, VSDOS_PATH))
        commands.push_back(std::move(c));
    if (!also.empty()) {
        const std::filesystem::path dir(also);
        for (Command& c : commands_from(" (" + also + ")", dir / "vsmenu", dir / "padcp",
                                        dir / "mousedrv", dir / "vsdos"))
            commands.push_back(std::move(c));
    }

    std::vector<std::vector<Sample>> samples(commands.size());
    for (int round = 0; round < rounds; ++round)
        for (std::size_t c = 0; c < commands.size(); ++c)
            samples[c].push_back(run_once(commands[c].args, machine.root()));

    std::printf("start-up over %d interleaved rounds, min / median / max\n", rounds);
    std::printf("%-36s %6s  %-24s %-22s %-22s %s\n", "command", "status", "wall ms", "max RSS MB",
                "wall / hello", "RSS - hello MB");
    const std::vector<Sample>& hello = samples[0];
    for (std::size_t c = 0; c < commands.size(); ++c) {
        std::vector<double> wall, rss, wall_ratio, rss_over;
        for (int round = 0; round < rounds; ++round) {
            const Sample& s = samples[c][round];
            wall.push_back(s.wall_ms);
            rss.push_back(s.max_rss_mb);
            wall_ratio.push_back(s.wall_ms / hello[round].wall_ms);
            rss_over.push_back(s.max_rss_mb - hello[round].max_rss_mb);
        }
        std::printf("%-36s %6d  %-24s %-22s %-22s %s\n", commands[c].label.c_str(),
                    samples[c].front().status, shown(spread(wall), "%.2f / %.2f / %.2f").c_str(),
                    shown(spread(rss), "%.1f / %.1f / %.1f").c_str(),
                    shown(spread(wall_ratio), "%.2f / %.2f / %.2f").c_str(),
                    shown(spread(rss_over), "%+.1f / %+.1f / %+.1f").c_str());
    }
    std::printf(
        "(status: the first run's; vsmenu and padcp end with 3 when the script has run out)\n");
    machine.run({MOUSEDRV_PATH, "unload"}, machine.root());
    return 0;
}
