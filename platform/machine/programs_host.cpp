// Child programs: DOS-style lookup in the current directory, a start through
// posix_spawn, and a wait that serves this process's interrupt entries and
// passes termination signals on to the child.
#include "platform/machine/programs.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/dos/dos_files.h"
#include "platform/machine/machine_internal.h"
#include "platform/unique_fd.h"

extern char** environ;

namespace platform::machine {
namespace {

volatile sig_atomic_t received_signal = 0;
volatile sig_atomic_t signals_received = 0;  // each is passed to the child once
constexpr int forwarded_signals[] = {SIGINT, SIGTERM, SIGHUP};

void note_signal(int number) {
    received_signal = number;
    signals_received = signals_received + 1;
}
void note_child(int) {}

// The host directory of the running program.
std::optional<std::string> own_directory() {
    std::string path(4096, '\0');
    const ssize_t length = readlink("/proc/self/exe", path.data(), path.size());
    if (length <= 0 || static_cast<std::size_t>(length) >= path.size())
        return std::nullopt;
    path.resize(static_cast<std::size_t>(length));
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return std::nullopt;
    return path.substr(0, slash == 0 ? 1 : slash);
}

enum class Kind { host_program, batch, unusable };

Kind kind_of(const std::string& host_path, const std::string& name) {
    struct stat info {};
    if (stat(host_path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return Kind::unusable;
    const auto dot = name.find_last_of('.');
    std::string extension = dot == std::string::npos ? "" : name.substr(dot);
    for (char& c : extension) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
    if (extension == ".BAT")
        return Kind::batch;
    const UniqueFd fd(::open(host_path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd)
        return Kind::unusable;
    char head[4] = {};
    const ssize_t got = read(fd.get(), head, sizeof head);
    if (got >= 4 && std::memcmp(head,
                                "\x7f"
                                "ELF",
                                4) == 0)
        return Kind::host_program;
    if (got >= 2 && head[0] == '#' && head[1] == '!')
        return Kind::host_program;
    return Kind::unusable;
}

bool has_extension(const std::string& name) {
    const auto slash = name.find_last_of("\\/");
    const auto dot = name.find_last_of('.');
    return dot != std::string::npos && (slash == std::string::npos || dot > slash);
}

// The host file for element 0 in the current directory: as given when it
// has an extension, else the first of .COM, .EXE and .BAT that exists.
std::optional<std::pair<std::string, std::string>> find_program(const std::string& name) {
    if (name.empty())
        return std::nullopt;
    if (has_extension(name)) {
        if (auto host = dos::resolve(name))
            return std::pair{*host, name};
        return std::nullopt;
    }
    for (const char* extension : {".COM", ".EXE", ".BAT"}) {
        // A directory with a program's name is passed over like a missing file.
        const std::string candidate = name + extension;
        struct stat info {};
        if (auto host = dos::resolve(candidate);
            host && stat(host->c_str(), &info) == 0 && S_ISREG(info.st_mode))
            return std::pair{*host, candidate};
    }
    return std::nullopt;
}

std::string command_interpreter() {
    auto comspec = dos::get_env("COMSPEC");
    if (!comspec || comspec->empty())
        return "/bin/sh";
    if ((*comspec)[0] == '/')
        return *comspec;
    if (auto host = dos::resolve(*comspec))
        return *host;
    return *comspec;
}

std::optional<pid_t> start(const std::string& path, const std::vector<std::string>& args,
                           const sigset_t& child_mask) {
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (int s : forwarded_signals) sigaddset(&defaults, s);
    posix_spawnattr_setsigmask(&attributes, &child_mask);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t pid = 0;
    const int failed = posix_spawn(&pid, path.c_str(), nullptr, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    if (failed != 0)
        return std::nullopt;
    return pid;
}

int exit_status_of(int status) {
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return 255;
}

// A pidfd for the child; -1 where the kernel or a sandbox has none (and
// with VSDOS_NO_PIDFD set, so that the tests reach that path).
int child_pidfd(pid_t child) {
    const char* refused = std::getenv("VSDOS_NO_PIDFD");
    if (refused != nullptr && *refused != '\0')
        return -1;
    return static_cast<int>(syscall(SYS_pidfd_open, child, 0));
}

// Waits for the child, serving entries and passing signals on. The child's
// end wakes the wait through its pidfd, or else through SIGCHLD, which is
// blocked outside the wait and let through inside it.
int wait_for(pid_t child, const sigset_t& wait_mask) {
    const UniqueFd pidfd(child_pidfd(child));
    int status = 0;
    sig_atomic_t signals_passed = signals_received;
    for (;;) {
        detail::wait_and_serve(-1, pidfd.get(), &wait_mask);
        if (signals_received != signals_passed) {
            signals_passed = signals_received;
            kill(child, received_signal);
        }
        const pid_t done = waitpid(child, &status, WNOHANG);
        if (done == child || (done < 0 && errno != EINTR))
            break;
    }
    return exit_status_of(status);
}

// A termination signal still pending once the child has ended (it came
// while a handler ran, or with the child's end) is noted as if it had come
// during the wait, so that it cannot end this program before its restore
// path. Signals the caller itself blocks stay pending.
void take_pending_signals(const sigset_t& caller_mask) {
    sigset_t pending;
    sigpending(&pending);
    for (int s : forwarded_signals) {
        if (sigismember(&pending, s) != 1 || sigismember(&caller_mask, s) == 1)
            continue;
        sigset_t just_this;
        sigemptyset(&just_this);
        sigaddset(&just_this, s);
        const timespec now{};
        if (sigtimedwait(&just_this, nullptr, &now) == s)
            received_signal = s;
    }
}

}  // namespace

std::optional<int> run_child(const std::vector<std::string>& args) {
    if (args.empty())
        return std::nullopt;
    auto found = find_program(args[0]);
    if (!found)
        return std::nullopt;
    const auto& [host_path, dos_name] = *found;
    std::string program = host_path;
    std::vector<std::string> argv = args;
    switch (kind_of(host_path, dos_name)) {
        case Kind::unusable:
            return std::nullopt;
        case Kind::batch:
            program = command_interpreter();
            argv.insert(argv.begin(), program);
            argv[1] = host_path;
            break;
        case Kind::host_program:
            break;
    }
    // Termination signals and SIGCHLD are blocked except inside the wait,
    // where they interrupt it; termination signals are passed to the child.
    sigset_t blocked;
    sigemptyset(&blocked);
    for (int s : forwarded_signals) sigaddset(&blocked, s);
    sigaddset(&blocked, SIGCHLD);
    sigset_t original;
    sigprocmask(SIG_BLOCK, &blocked, &original);
    struct sigaction catcher {};
    catcher.sa_handler = note_signal;
    sigemptyset(&catcher.sa_mask);
    struct sigaction previous[3];
    for (int i = 0; i < 3; ++i) sigaction(forwarded_signals[i], &catcher, &previous[i]);
    struct sigaction child_catcher {};
    child_catcher.sa_handler = note_child;
    sigemptyset(&child_catcher.sa_mask);
    struct sigaction previous_child {};
    sigaction(SIGCHLD, &child_catcher, &previous_child);

    auto child = start(program, argv, original);
    std::optional<int> result;
    if (child) {
        sigset_t wait_mask = original;
        for (int s : forwarded_signals) sigdelset(&wait_mask, s);
        sigdelset(&wait_mask, SIGCHLD);
        result = wait_for(*child, wait_mask);
    }
    take_pending_signals(original);
    sigaction(SIGCHLD, &previous_child, nullptr);
    for (int i = 0; i < 3; ++i) sigaction(forwarded_signals[i], &previous[i], nullptr);
    sigprocmask(SIG_SETMASK, &original, nullptr);
    return result;
}

std::string replace_program(const std::vector<std::string>& args) {
    if (args.empty())
        return std::strerror(EINVAL);
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const std::string& name = args[0];
    if (name.find('/') != std::string::npos) {
        execv(name.c_str(), argv.data());
        return std::strerror(errno);
    }
    // The failure of a file that is there says more than PATH's "not found".
    int found_but_failed = 0;
    const auto try_file = [&](const std::string& path) {
        struct stat info {};
        if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
            return;
        execv(path.c_str(), argv.data());
        if (found_but_failed == 0)
            found_but_failed = errno;
    };
    if (const std::optional<std::string> beside = own_directory())
        try_file(*beside + "/" + name);
    if (auto here = dos::resolve(name))
        try_file(*here);
    execvp(name.c_str(), argv.data());
    const int path_error = errno;
    return std::strerror(path_error == ENOENT && found_but_failed != 0 ? found_but_failed
                                                                       : path_error);
}

int pending_termination_signal() {
    return received_signal;
}

}  // namespace platform::machine
