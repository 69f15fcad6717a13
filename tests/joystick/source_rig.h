// A test machine of its own for each test (machine directory, drive C: with
// the driver's directory), the machine tools run as real processes, and the
// script file that drives the resident source's virtual controller.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/common/temp_dir.h"

namespace joystick_test {

namespace fs = std::filesystem;
using Args = std::vector<std::string>;

struct RunResult {
    int status = -1;
    std::string out, err;
};

inline std::string read_text(const fs::path& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// True while the process runs (not ended, not a zombie).
inline bool process_alive(int pid) {
    const std::string stat = read_text("/proc/" + std::to_string(pid) + "/stat");
    const auto paren = stat.rfind(')');
    return paren != std::string::npos && paren + 2 < stat.size() && stat[paren + 2] != 'Z' &&
           stat[paren + 2] != 'X';
}

class SourceRig : public ::testing::Test {
  protected:
    void SetUp() override {
        for (char drive = 'A'; drive <= 'Z'; ++drive) {
            ::unsetenv((std::string("VSDOS_DRIVE_") + drive).c_str());
        }
        ::setenv("VSDOS_MACHINE", machine_dir().c_str(), 1);
        ::setenv("VSDOS_DRIVE_C", root().c_str(), 1);
        ::setenv("CMOUSE", "C:\\MOUSE", 1);
        fs::create_directories(root() / "MOUSE");
        fs::create_directories(root() / "out");
    }
    void TearDown() override {
        if (fs::exists(machine_dir()))
            run({MOUSEDRV_PATH, "unload"});
    }

    const fs::path& root() const { return dir_.path(); }
    fs::path machine_dir() const { return root() / "machine"; }
    fs::path script_path() const { return root() / "stick.script"; }
    std::string virtual_source() const { return "virtual-test:" + script_path().string(); }

    // The virtual controller's whole state; written whole, so that the
    // source never reads half a script.
    void script(const std::string& text) {
        const fs::path next = root() / "stick.script.new";
        std::ofstream(next) << text;
        fs::rename(next, script_path());
    }

    RunResult run(const Args& args) { return run(args, root()); }
    RunResult run(const Args& args, const fs::path& cwd) {
        const std::string n = std::to_string(runs_++);
        const fs::path out = root() / "out" / (n + ".out"), err = root() / "out" / (n + ".err");
        const pid_t pid = ::fork();
        if (pid == 0) {
            if (::chdir(cwd.c_str()) != 0)
                _exit(126);
            ::dup2(::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 1);
            ::dup2(::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 2);
            std::vector<char*> argv;
            for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            ::execv(argv[0], argv.data());
            _exit(127);
        }
        int status = 0;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (::waitpid(pid, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                ::kill(pid, SIGKILL);
                ::waitpid(pid, &status, 0);
                ADD_FAILURE() << "timed out: " << args[0];
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        RunResult r;
        r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        r.out = read_text(out);
        r.err = read_text(err);
        return r;
    }
    RunResult mousedrv(Args args) {
        args.insert(args.begin(), MOUSEDRV_PATH);
        return run(args);
    }
    std::string status_line(const std::string& prefix) {
        const RunResult r = mousedrv({"status"});
        std::istringstream lines(r.out);
        for (std::string line; std::getline(lines, line);) {
            if (line.starts_with(prefix))
                return line;
        }
        return "";
    }
    // The reading function 0x5301 gives, through the driver on vector 0x33.
    std::string driver_reading() {
        const RunResult call =
            run({VSDOS_PATH, "int", "0x33", "AX=0x5301", "BX=0", "ES=0x2000", "DX=0"});
        EXPECT_EQ(call.status, 0) << call.err;
        return run({VSDOS_PATH, "peek", "0x20000", "14"}).out;
    }
    // Polls `probe` until it gives `expected` (the source runs at its own pace).
    static bool eventually(const std::function<std::string()>& probe, const std::string& expected,
                           std::string* last = nullptr) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        std::string seen;
        while (std::chrono::steady_clock::now() < deadline) {
            seen = probe();
            if (seen == expected)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        if (last != nullptr)
            *last = seen;
        return false;
    }
    static bool eventually_ends(int pid) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (process_alive(pid)) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }
    int source_pid() {
        const std::string line = status_line("source: joystick (pid ");
        return line.empty() ? -1 : std::stoi(line.substr(22));
    }
    void load_virtual(const std::string& device = "striker") {
        const RunResult r = mousedrv({"load", "--device", device, "--source", virtual_source()});
        ASSERT_EQ(r.status, 0) << r.err;
        ASSERT_NE(r.out.find("following \"vsuite virtual test controller\""), std::string::npos)
            << r.out;
    }

  private:
    TempDir dir_;
    int runs_ = 0;
};

}  // namespace joystick_test
