// A test machine of its own for each launcher test: a temporary drive C:
// with the driver's directory (CMOUSE) and a game directory, the driver
// stand-in, and helpers that run the programs as real processes.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/common/temp_dir.h"

namespace launcher_test {

namespace fs = std::filesystem;
using Args = std::vector<std::string>;

struct RunResult {
    int status = -1;  // exit status, 128 + signal when killed
    std::string out;
    std::string err;
};

inline std::string read_text(const fs::path& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// A started program whose output goes to files.
class Process {
  public:
    Process(const Args& args, const fs::path& cwd, const fs::path& out, const fs::path& err)
        : out_(out), err_(err) {
        pid_ = ::fork();
        if (pid_ == 0) {
            if (::chdir(cwd.c_str()) != 0)
                _exit(126);
            const int out_fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const int err_fd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ::dup2(out_fd, 1);
            ::dup2(err_fd, 2);
            std::vector<char*> argv;
            for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            ::execv(argv[0], argv.data());
            _exit(127);
        }
    }
    pid_t pid() const { return pid_; }
    std::string output_so_far() const { return read_text(out_); }
    // Waits up to 30 s, then kills it.
    RunResult wait() {
        RunResult result;
        int status = 0;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (::waitpid(pid_, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                ::kill(pid_, SIGKILL);
                ::waitpid(pid_, &status, 0);
                ADD_FAILURE() << "timed out";
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        result.out = read_text(out_);
        result.err = read_text(err_);
        return result;
    }

  private:
    pid_t pid_ = -1;
    fs::path out_, err_;
};

class LauncherRig : public ::testing::Test {
  protected:
    void SetUp() override {
        for (char drive = 'A'; drive <= 'Z'; ++drive) {
            ::unsetenv((std::string("VSDOS_DRIVE_") + drive).c_str());
        }
        ::unsetenv("COMSPEC");
        ::unsetenv("VSDOS_COUNTRY");
        ::unsetenv("VSDOS_CODEPAGE");
        ::unsetenv("VSDOS_KEYBOARD");
        ::setenv("VSDOS_MACHINE", (root() / "machine").c_str(), 1);
        ::setenv("VSDOS_DRIVE_C", root().c_str(), 1);
        // The programs find their catalogues through a drive that holds them.
        ::setenv("VSDOS_DRIVE_Z", "/", 1);
        ::setenv("CMOUSE", "C:\\MOUSE", 1);
        fs::create_directories(root() / "MOUSE");
        fs::create_directories(game_dir());
        fs::create_directories(root() / "out");
    }

    const fs::path& root() const { return dir_.path(); }
    fs::path game_dir() const { return root() / "GAME"; }

    // The stand-in under a game's program name.
    void install_game(const fs::path& dir, const std::string& name) {
        fs::create_directories(dir);
        fs::create_symlink(GAMEPROBE_PATH, dir / name);
    }
    void write_file(const fs::path& path, const std::string& text) { std::ofstream(path) << text; }
    void write_settings(const std::string& game, const std::string& text) {
        write_file(root() / "MOUSE" / (game + ".ini"), text);
    }

    Process start(Args args, const fs::path& cwd) {
        const std::string n = std::to_string(runs_++);
        return Process(args, cwd, root() / "out" / (n + ".out"), root() / "out" / (n + ".err"));
    }
    RunResult run(Args args, const fs::path& cwd) { return start(std::move(args), cwd).wait(); }
    RunResult vslaunch(Args args, const fs::path& cwd) {
        args.insert(args.begin(), VSLAUNCH_PATH);
        return run(std::move(args), cwd);
    }
    RunResult vslaunch(Args args) { return vslaunch(std::move(args), game_dir()); }
    void load_driver(const std::string& device) {
        const RunResult r = run({MOUSEDRV_PATH, "load", "--device", device}, root());
        ASSERT_EQ(r.status, 0) << r.err;
    }
    std::string vsdos(Args args) {
        args.insert(args.begin(), VSDOS_PATH);
        const RunResult r = run(std::move(args), root());
        EXPECT_EQ(r.status, 0) << r.err;
        std::string text = r.out;
        while (!text.empty() && text.back() == '\n') text.pop_back();
        return text;
    }
    std::string vector_of(int number) { return vsdos({"vector", std::to_string(number)}); }
    void set_vector(int number, const std::string& far) {
        vsdos({"vector", std::to_string(number), far});
    }

    // The block address the launcher handed the game (the element after
    // the address switch), or "" when none was listed.
    static std::string listed_address(const std::string& out, const std::string& after) {
        const std::string marker = " = " + after + "\nArgument #";
        const std::size_t at = out.find(marker);
        if (at == std::string::npos)
            return "";
        const std::size_t value = out.find(" = ", at + marker.size());
        const std::size_t end = out.find('\n', value);
        if (value == std::string::npos || end == std::string::npos)
            return "";
        const std::string text = out.substr(value + 3, end - value - 3);
        const bool digits =
            !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
        return digits ? text : "";
    }

    static constexpr const char* banner =
        "Corvana Entertainment launch program, Version 2.3.\n"
        "This program is free software of the vsuite project; use it at your own risk.\n";

  private:
    TempDir dir_;
    int runs_ = 0;
};

}  // namespace launcher_test
