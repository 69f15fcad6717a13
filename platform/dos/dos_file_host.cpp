#include "platform/dos/dos_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <climits>
#include <filesystem>

#include "platform/dos/dos_drives.h"
#include "platform/dos/host_path.h"
#include "platform/unique_fd.h"

namespace platform::dos {

using detail::join;
namespace fs = std::filesystem;

namespace {

// The file that `node` holds, opened again through its /proc/self/fd name
// with `access`: the same file whatever its path names meanwhile.
UniqueFd reopen(const UniqueFd& node, int access) {
    const std::string name = "/proc/self/fd/" + std::to_string(node.get());
    return UniqueFd(::open(name.c_str(), access | O_CLOEXEC | O_NOCTTY));
}

// A file to read, and with `read_write` to write too, taken only when it is
// a regular file: a FIFO or a device such as /dev/zero is a file that cannot
// be opened, and is never opened for reading (a FIFO would block the open).
// The path is looked up once; its kind and each access are found on that
// one file, and `fault` says which of them refused.
std::FILE* open_regular(const std::string& host, bool read_write, FileFault& fault) {
    fault = FileFault::unreadable;
    const UniqueFd node(::open(host.c_str(), O_PATH | O_CLOEXEC));
    struct stat info {};
    if (!node || ::fstat(node.get(), &info) != 0)
        return nullptr;
    if (S_ISDIR(info.st_mode))
        fault = FileFault::is_directory;
    if (!S_ISREG(info.st_mode))
        return nullptr;
    UniqueFd fd = reopen(node, O_RDONLY);
    if (fd && read_write) {
        fd = reopen(node, O_RDWR);
        if (!fd)
            fault = FileFault::read_only;
    }
    if (!fd)
        return nullptr;
    std::FILE* stream = ::fdopen(fd.get(), read_write ? "r+b" : "rb");
    if (stream != nullptr)
        fd.release();  // the stream closes it
    return stream;
}

// Why a file could not be made, or opened to be written, from the errno of
// the call that failed.
FileFault write_fault(int error) {
    if (error == EISDIR)
        return FileFault::is_directory;
    if (error == ENOENT || error == ENOTDIR)
        return FileFault::no_directory;
    return FileFault::cannot_create;
}

// Why the resolver gave no path to create.
FileFault refusal_fault(CreateRefusal refusal) {
    return refusal == CreateRefusal::names_a_directory ? FileFault::is_directory
                                                       : FileFault::no_directory;
}

}  // namespace

std::optional<File> File::open(std::string_view dos_path, Mode mode, FileFault& fault) {
    if (mode == Mode::read || mode == Mode::read_write) {
        fault = FileFault::unreadable;
        const std::optional<std::string> host = resolve(dos_path);
        std::FILE* stream = host ? open_regular(*host, mode == Mode::read_write, fault) : nullptr;
        if (stream == nullptr)
            return std::nullopt;
        return File(stream, "");
    }
    CreateRefusal refusal{};
    const std::optional<std::string> host = resolve_for_create(dos_path, refusal);
    if (!host) {
        fault = refusal_fault(refusal);
        return std::nullopt;
    }
    std::FILE* stream = std::fopen(host->c_str(), mode == Mode::write ? "wb" : "ab");
    if (stream == nullptr) {
        fault = write_fault(errno);
        return std::nullopt;
    }
    return File(stream, "");
}

std::optional<File> File::temporary() {
    // tmpfile() unlinks the file at once: it goes when closed, even after a crash.
    std::FILE* stream = std::tmpfile();
    if (stream == nullptr)
        return std::nullopt;
    return File(stream, "");
}

std::size_t File::read(void* buffer, std::size_t count) {
    return stream_ == nullptr ? 0 : std::fread(buffer, 1, count, stream_);
}

std::optional<std::string> File::read_all() {
    if (stream_ == nullptr)
        return std::nullopt;
    std::string contents;
    char buffer[4096];
    while (const std::size_t count = std::fread(buffer, 1, sizeof buffer, stream_))
        contents.append(buffer, count);
    if (std::ferror(stream_) != 0)
        return std::nullopt;
    return contents;
}

bool File::read_failed() const {
    return stream_ == nullptr || std::ferror(stream_) != 0;
}

std::size_t File::write(const void* buffer, std::size_t count) {
    return stream_ == nullptr ? 0 : std::fwrite(buffer, 1, count, stream_);
}

bool File::write_text(std::string_view text) {
    return write(text.data(), text.size()) == text.size();
}

bool File::seek(std::int64_t offset) {
    return stream_ != nullptr && offset >= 0 &&
           ::fseeko(stream_, static_cast<off_t>(offset), SEEK_SET) == 0;
}

std::int64_t File::tell() const {
    return stream_ == nullptr ? -1 : static_cast<std::int64_t>(::ftello(stream_));
}

bool File::close() {
    if (stream_ == nullptr)
        return true;
    bool ok = std::ferror(stream_) == 0;
    ok = std::fclose(stream_) == 0 && ok;
    stream_ = nullptr;
    if (!remove_on_close_.empty()) {
        std::remove(remove_on_close_.c_str());
        remove_on_close_.clear();
    }
    return ok;
}

namespace {

// The name create_beside gives a new version of `file_name` written by
// process `pid`: ".<file_name>.<pid>-<counter>.new".
std::string new_version_name(const std::string& file_name, pid_t pid, unsigned counter) {
    return "." + file_name + "." + std::to_string(pid) + "-" + std::to_string(counter) + ".new";
}

// The number spelt by `digits` as std::to_string spells it (no sign, no
// leading zero); nullopt for anything else.
template <typename Number>
std::optional<Number> whole_number(std::string_view digits) {
    if (digits.empty() || (digits.size() > 1 && digits.front() == '0'))
        return std::nullopt;
    Number value{};
    const char* end = digits.data() + digits.size();
    const auto [stop, error] = std::from_chars(digits.data(), end, value);
    if (error != std::errc() || stop != end)
        return std::nullopt;
    return value;
}

// The writer's pid in `name` when it is the name of a new version of
// `file_name` (see new_version_name); nullopt for every other name.
std::optional<pid_t> writer_of(std::string_view name, std::string_view file_name) {
    constexpr std::string_view suffix = ".new";
    const std::size_t prefix_size = file_name.size() + 2;
    if (name.size() <= prefix_size + suffix.size() || name[0] != '.' ||
        name.substr(1, file_name.size()) != file_name || name[prefix_size - 1] != '.' ||
        name.substr(name.size() - suffix.size()) != suffix)
        return std::nullopt;
    const std::string_view middle =
        name.substr(prefix_size, name.size() - prefix_size - suffix.size());
    const std::size_t dash = middle.find('-');
    if (dash == std::string_view::npos || !whole_number<unsigned>(middle.substr(dash + 1)))
        return std::nullopt;
    const auto pid = whole_number<pid_t>(middle.substr(0, dash));
    if (!pid || *pid <= 0)
        return std::nullopt;
    return pid;
}

// Whether a process `pid` may exist: only "no such process" says it does not.
bool process_exists(pid_t pid) {
    return ::kill(pid, 0) == 0 || errno != ESRCH;
}

// Removes the new versions of `target` that writers which no longer exist
// (killed while they wrote) left beside it. Best effort: what cannot be
// removed stays, and the rewrite goes on.
void remove_abandoned_versions_beside(const fs::path& target) {
    const std::string directory = target.parent_path().string();
    const std::string file_name = target.filename().string();
    const UniqueDir dir(::opendir(directory.c_str()));
    if (!dir)
        return;
    while (const dirent* entry = ::readdir(dir.get())) {
        const auto writer = writer_of(entry->d_name, file_name);
        if (!writer || process_exists(*writer))
            continue;
        const std::string path = join(directory, {entry->d_name});
        struct stat info {};
        if (::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode))
            ::unlink(path.c_str());
    }
}

// Creates a new, empty file beside `target` under a hidden name of its own;
// when none can be made, `error` is the errno of the last attempt.
std::optional<std::pair<UniqueFd, std::string>> create_beside(const fs::path& target, int& error) {
    static unsigned counter = 0;
    error = EEXIST;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name =
            new_version_name(target.filename().string(), ::getpid(), counter++);
        const std::string path = (target.parent_path() / name).string();
        UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
        if (fd)
            return std::make_pair(std::move(fd), path);
        error = errno;
        if (error != EEXIST)
            return std::nullopt;
    }
    return std::nullopt;
}

// Makes a finished rename durable; the rename itself has already happened.
void sync_directory(const fs::path& directory) {
    const UniqueFd fd(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd)
        ::fsync(fd.get());
}

}  // namespace

std::optional<FileReplacement> FileReplacement::begin(std::string_view dos_path, FileFault& fault) {
    CreateRefusal refusal{};
    auto host = resolve_for_create(dos_path, refusal);
    if (!host) {
        fault = refusal_fault(refusal);
        return std::nullopt;
    }
    fs::path target(*host);
    struct stat old {};
    const bool exists = ::stat(target.c_str(), &old) == 0;
    if (exists) {
        const std::optional<std::string> real =
            detail::real_path(*host, detail::MissingTail::refused);
        if (!S_ISREG(old.st_mode)) {
            fault = S_ISDIR(old.st_mode) ? FileFault::is_directory : FileFault::unreadable;
            return std::nullopt;
        }
        if (!real) {
            fault = FileFault::cannot_create;
            return std::nullopt;
        }
        if (::access(real->c_str(), W_OK) != 0) {
            fault = FileFault::read_only;
            return std::nullopt;
        }
        target = *real;
    }
    remove_abandoned_versions_beside(target);
    int create_error = 0;
    auto created = create_beside(target, create_error);
    if (!created) {
        fault = write_fault(create_error);
        return std::nullopt;
    }
    fault = FileFault::cannot_create;
    auto& [fd, temporary_path] = *created;
    std::FILE* stream = nullptr;
    if (!exists || ::fchmod(fd.get(), old.st_mode & 07777) == 0)
        stream = ::fdopen(fd.get(), "wb");
    if (stream == nullptr) {
        ::unlink(temporary_path.c_str());
        return std::nullopt;  // the descriptor closes with `created`
    }
    fd.release();  // the stream closes it
    return FileReplacement(File(stream, temporary_path), target.string());
}

void FileReplacement::remove_abandoned_versions(std::string_view dos_path) {
    CreateRefusal refusal{};
    const std::optional<std::string> host = resolve_for_create(dos_path, refusal);
    if (!host)
        return;
    const std::optional<std::string> real = detail::real_path(*host, detail::MissingTail::refused);
    if (real)
        remove_abandoned_versions_beside(*real);
}

bool FileReplacement::commit() {
    std::FILE* stream = file_.stream();
    if (stream == nullptr || std::fflush(stream) != 0 || std::ferror(stream) != 0 ||
        ::fsync(::fileno(stream)) != 0)
        return false;  // the File removes the temporary file when it goes
    const std::string temporary_path = std::move(file_.remove_on_close_);
    file_.remove_on_close_.clear();
    if (!file_.close() || std::rename(temporary_path.c_str(), target_host_path_.c_str()) != 0) {
        ::unlink(temporary_path.c_str());
        return false;
    }
    sync_directory(fs::path(target_host_path_).parent_path());
    return true;
}

bool replace_file(std::string_view dos_path, std::string_view contents) {
    auto replacement = FileReplacement::begin(dos_path);
    return replacement && replacement->file().write_text(contents) && replacement->commit();
}

}  // namespace platform::dos
