// What the machine tests share: a fresh machine directory per test, and
// running the machine's programs as real processes.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace machine_test {

struct Result {
    int status = -1;
    std::string out;
    std::string err;
};

inline std::string read_all(int fd) {
    std::string text;
    char buffer[4096];
    ssize_t got = 0;
    while ((got = read(fd, buffer, sizeof buffer)) > 0)
        text.append(buffer, static_cast<std::size_t>(got));
    close(fd);
    return text;
}

// A program running in the background, its standard output on a pipe.
struct Background {
    pid_t pid = -1;
    int out_fd = -1;

    // Reads one line of its output (blocking).
    std::string line() const {
        std::string text;
        char c = 0;
        while (read(out_fd, &c, 1) == 1 && c != '\n') text += c;
        return text;
    }
    int wait() {
        int status = 0;
        waitpid(pid, &status, 0);
        pid = -1;
        if (out_fd >= 0)
            close(out_fd);
        out_fd = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    void kill_now() {
        if (pid > 0) {
            kill(pid, SIGKILL);
            wait();
        }
    }
};

inline Background start(const std::vector<std::string>& args, int* err_fd = nullptr) {
    int out[2];
    int err[2];
    EXPECT_EQ(pipe2(out, O_CLOEXEC), 0);
    EXPECT_EQ(pipe2(err, O_CLOEXEC), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    Background b;
    EXPECT_EQ(posix_spawn(&b.pid, argv[0], &actions, nullptr, argv.data(), environ), 0) << args[0];
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    close(err[1]);
    b.out_fd = out[0];
    if (err_fd != nullptr) {
        *err_fd = err[0];
    } else {
        close(err[0]);
    }
    return b;
}

inline Result run(const std::vector<std::string>& args) {
    int err_fd = -1;
    Background b = start(args, &err_fd);
    Result r;
    std::thread err_reader([&] { r.err = read_all(err_fd); });
    r.out = read_all(b.out_fd);
    b.out_fd = -1;
    err_reader.join();
    r.status = b.wait();
    return r;
}

inline void write_file(const std::filesystem::path& path, const std::string& text,
                       bool executable = false) {
    std::ofstream(path, std::ios::binary) << text;
    if (executable)
        std::filesystem::permissions(path, std::filesystem::perms::owner_all);
}

// Each test gets its own machine directory (and CMOUSE directory) under /tmp,
// short enough for the machine's socket paths.
class MachineTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/vsmt-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = pattern;
        machine_dir_ = root_ / "m";
        cmouse_dir_ = root_ / "cmouse";
        std::filesystem::create_directory(cmouse_dir_);
        setenv("VSDOS_MACHINE", machine_dir_.c_str(), 1);
        setenv("CMOUSE", cmouse_dir_.c_str(), 1);
        unsetenv("COMSPEC");
    }
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }

    std::filesystem::path root_, machine_dir_, cmouse_dir_;
};

inline const std::string vsdos = VSDOS_PATH;
inline const std::string mousedrv = MOUSEDRV_PATH;
inline const std::string probe = PROBE_PATH;

}  // namespace machine_test
