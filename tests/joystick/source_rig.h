// A test machine of its own for each test (tests/common), the machine tools
// run as real processes, and the script file that drives the resident
// source's virtual controller.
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

#include "tests/common/process.h"
#include "tests/common/test_machine.h"

namespace joystick_test {

namespace fs = std::filesystem;
using Args = std::vector<std::string>;

using vstest::read_text;
using vstest::RunResult;

// True while the process runs (not ended, not a zombie).
inline bool process_alive(int pid) {
    const std::string stat = read_text("/proc/" + std::to_string(pid) + "/stat");
    const auto paren = stat.rfind(')');
    return paren != std::string::npos && paren + 2 < stat.size() && stat[paren + 2] != 'Z' &&
           stat[paren + 2] != 'X';
}

class SourceRig : public ::testing::Test {
  protected:
    void TearDown() override {
        if (fs::exists(machine_dir()))
            run({MOUSEDRV_PATH, "unload"});
    }

    const fs::path& root() const { return machine_.root(); }
    fs::path machine_dir() const { return machine_.machine_dir(); }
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
    vstest::Process start(const Args& args) { return machine_.start(args, root()); }
    fs::path cmouse_dir() const { return machine_.cmouse_dir(); }
    RunResult run(const Args& args, const fs::path& cwd) { return machine_.run(args, cwd); }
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
    vstest::TestMachine machine_;
};

}  // namespace joystick_test
