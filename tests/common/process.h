// Runs the built programs as real processes for the tests: standard output
// and error go to files, read back when the program ends (or while it runs).
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace vstest {

using Args = std::vector<std::string>;

struct RunResult {
    int status = -1;  // exit status, 128 + signal when killed
    std::string out;
    std::string err;
};

inline std::string read_text(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// A started program. Going, it kills the program if it still runs.
class Process {
  public:
    // `cwd` empty: the test's current directory.
    Process(const Args& args, const std::filesystem::path& cwd, std::filesystem::path out,
            std::filesystem::path err)
        : out_(std::move(out)), err_(std::move(err)) {
        pid_ = ::fork();
        if (pid_ == 0) {
            if (!cwd.empty() && ::chdir(cwd.c_str()) != 0)
                _exit(126);
            ::dup2(::open(out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644), 1);
            ::dup2(::open(err_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644), 2);
            std::vector<char*> argv;
            for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            ::execv(argv[0], argv.data());
            _exit(127);
        }
        EXPECT_GT(pid_, 0) << args[0];
    }
    Process(Process&& other) noexcept
        : pid_(std::exchange(other.pid_, -1)),
          status_(other.status_),
          read_(other.read_),
          out_(std::move(other.out_)),
          err_(std::move(other.err_)) {}
    Process& operator=(Process&&) = delete;
    ~Process() { kill_now(); }

    pid_t pid() const { return pid_; }
    std::string output_so_far() const { return read_text(out_); }

    // The next line of its standard output without the newline, waiting up
    // to 30 s for it; what is left when the program ends without one.
    std::string line() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        for (;;) {
            const bool was_running = running();
            const std::string text = output_so_far();
            const std::size_t end = text.find('\n', read_);
            if (end != std::string::npos) {
                std::string line = text.substr(read_, end - read_);
                read_ = end + 1;
                return line;
            }
            if (!was_running || std::chrono::steady_clock::now() > deadline) {
                if (was_running)
                    ADD_FAILURE() << "timed out waiting for a line";
                std::string rest = text.size() > read_ ? text.substr(read_) : "";
                read_ = text.size();
                return rest;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    // Waits up to 30 s, while the program runs, for `path` to exist (a
    // script's shot step, to know the program has got that far).
    bool wait_for_file(const std::filesystem::path& path) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!std::filesystem::exists(path)) {
            if (!running() || std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    // Waits up to 30 s for the end, then kills it.
    RunResult wait() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (running()) {
            if (std::chrono::steady_clock::now() > deadline) {
                ADD_FAILURE() << "timed out";
                kill_now();
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        RunResult result;
        result.status = status_;
        result.out = read_text(out_);
        result.err = read_text(err_);
        return result;
    }

    void kill_now() {
        if (pid_ <= 0)
            return;
        ::kill(pid_, SIGKILL);
        reap(0);
    }

    // False once the program has ended (and been reaped).
    bool running() { return pid_ > 0 && !reap(WNOHANG); }

  private:
    bool reap(int options) {
        int status = 0;
        if (::waitpid(pid_, &status, options) != pid_)
            return false;
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        pid_ = -1;
        return true;
    }

    pid_t pid_ = -1;
    int status_ = -1;
    std::size_t read_ = 0;  // how much of the output line() has given
    std::filesystem::path out_, err_;
};

// Starts programs with their output in numbered files of one directory.
class ProcessRunner {
  public:
    explicit ProcessRunner(std::filesystem::path output_dir) : dir_(std::move(output_dir)) {
        std::filesystem::create_directories(dir_);
    }
    Process start(const Args& args, const std::filesystem::path& cwd = {}) {
        const std::string n = std::to_string(runs_++);
        return Process(args, cwd, dir_ / (n + ".out"), dir_ / (n + ".err"));
    }
    RunResult run(const Args& args, const std::filesystem::path& cwd = {}) {
        return start(args, cwd).wait();
    }

  private:
    std::filesystem::path dir_;
    int runs_ = 0;
};

}  // namespace vstest
