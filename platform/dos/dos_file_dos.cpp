// Files by DOS path over INT 21h, for both DOS targets. A File's stream is
// its handle's record here, not a C stream (stream() is the host's).
//
// A FileReplacement writes the new version beside the file as <NAME>.$$N,
// and commit() puts it in place in three steps, since DOS renames only onto
// a free name: the old file steps aside to <NAME>.$$O, the new version takes
// its name, the old one goes. A save cut short (power lost, the machine
// reset) therefore never leaves a half-written file under the file's name:
// it leaves the old file, or the old file aside with the new version
// complete beside it, or the new file. The next FileReplacement of that
// file (or remove_abandoned_versions) brings an old file that stepped aside
// back to its name when nothing took it and removes both leftovers. What
// DOS cannot promise is the disk itself: function 68h writes DOS's buffers,
// but a disk cache below DOS may still hold them when the power goes.
#include <algorithm>
#include <new>

#include "dos/runtime/call_data.h"
#include "dos/runtime/interrupts.h"
#include "platform/dos/dos_file.h"
#include "platform/dos16/dos_calls.h"

namespace platform::dos {
namespace {

struct Stream {
    dos_platform::FileHandle handle;
    bool read_failed = false;
    bool write_failed = false;
};

Stream* stream_of(std::FILE* stream) {
    return reinterpret_cast<Stream*>(stream);
}

constexpr std::uint16_t error_path_not_found = 3;
constexpr std::uint16_t directory_attribute = 0x10;
constexpr std::uint16_t read_only_attribute = 0x01;

struct Opened {
    std::uint16_t handle = 0;
    std::uint16_t error = 0;  // 0 when it opened
};

Opened call_with_name(std::uint16_t ax, std::uint16_t cx, const std::string& path) {
    const ::dos::CallData name(path.c_str(), path.size() + 1);
    ::dos::Registers regs;
    regs.ax = ax;
    regs.cx = cx;
    regs.ds = name.address().segment;
    regs.dx = name.address().offset;
    regs = ::dos::call_dos(regs);
    return regs.carry() ? Opened{0, regs.ax} : Opened{regs.ax, 0};
}

// The attributes of an existing name (function 4300h), nullopt when none.
std::optional<std::uint16_t> attributes(const std::string& path) {
    const ::dos::CallData name(path.c_str(), path.size() + 1);
    ::dos::Registers regs;
    regs.ax = 0x4300;
    regs.ds = name.address().segment;
    regs.dx = name.address().offset;
    regs = ::dos::call_dos(regs);
    if (regs.carry())
        return std::nullopt;
    return regs.cx;
}

FileFault fault_of(const std::string& path, std::uint16_t error, bool writing) {
    if (const std::optional<std::uint16_t> found = attributes(path)) {
        if ((*found & directory_attribute) != 0)
            return FileFault::is_directory;
        return writing ? FileFault::read_only : FileFault::unreadable;
    }
    if (error == error_path_not_found)
        return FileFault::no_directory;
    return writing ? FileFault::cannot_create : FileFault::unreadable;
}

// The name beside `path` with the extension `extension` ("$$N").
std::string beside(std::string_view path, std::string_view extension) {
    const std::size_t name_at = path.find_last_of("\\/:") + 1;
    const std::size_t dot = path.find('.', name_at);
    return std::string(path.substr(0, dot == std::string_view::npos ? path.size() : dot)) + "." +
           std::string(extension);
}

constexpr std::string_view new_extension = "$$N";
constexpr std::string_view aside_extension = "$$O";

}  // namespace

std::optional<File> File::open(std::string_view dos_path, Mode mode, FileFault& fault) {
    const std::string path(dos_path);
    Opened opened;
    bool writing = mode != Mode::read;
    switch (mode) {
        case Mode::read:
            opened = call_with_name(0x3D00, 0, path);
            break;
        case Mode::read_write:
            opened = call_with_name(0x3D02, 0, path);
            break;
        case Mode::append:
            opened = call_with_name(0x3D01, 0, path);
            if (opened.error == 0)
                break;
            [[fallthrough]];
        case Mode::write:
            opened = call_with_name(0x3C00, 0, path);
            break;
    }
    if (opened.error != 0) {
        fault = fault_of(path, opened.error, writing);
        return std::nullopt;
    }
    auto* stream = new (std::nothrow) Stream{dos_platform::FileHandle::adopt(opened.handle)};
    if (stream == nullptr) {
        fault = FileFault::unreadable;
        return std::nullopt;
    }
    // Function 4400h: a character device (CON, NUL, ...) is no file to read.
    ::dos::Registers info;
    info.ax = 0x4400;
    info.bx = opened.handle;
    info = ::dos::call_dos(info);
    if (!writing && (info.carry() || (info.dx & 0x80) != 0)) {
        delete stream;
        fault = FileFault::unreadable;
        return std::nullopt;
    }
    if (mode == Mode::append && !stream->handle.seek_to_end()) {
        delete stream;
        fault = FileFault::read_only;
        return std::nullopt;
    }
    return File(reinterpret_cast<std::FILE*>(stream), "");
}

std::optional<File> File::temporary() {
    return std::nullopt;  // no program of the DOS build needs one
}

std::size_t File::read(void* buffer, std::size_t count) {
    Stream* s = stream_of(stream_);
    if (s == nullptr)
        return 0;
    auto* at = static_cast<char*>(buffer);
    std::size_t done = 0;
    while (done < count) {
        const auto piece = static_cast<std::uint16_t>(std::min<std::size_t>(count - done, 0x8000));
        const std::optional<std::uint16_t> got = s->handle.read(at + done, piece);
        if (!got) {
            s->read_failed = true;
            break;
        }
        done += *got;
        if (*got < piece)
            break;
    }
    return done;
}

std::optional<std::string> File::read_all() {
    std::string contents;
    char buffer[512];
    for (std::size_t got; (got = read(buffer, sizeof buffer)) > 0;) contents.append(buffer, got);
    if (read_failed())
        return std::nullopt;
    return contents;
}

bool File::read_failed() const {
    const Stream* s = stream_of(stream_);
    return s == nullptr || s->read_failed;
}

std::size_t File::write(const void* buffer, std::size_t count) {
    Stream* s = stream_of(stream_);
    if (s == nullptr)
        return 0;
    const auto* from = static_cast<const char*>(buffer);
    std::size_t done = 0;
    while (done < count && !s->write_failed) {
        const auto piece = static_cast<std::uint16_t>(std::min<std::size_t>(count - done, 0x8000));
        if (s->handle.write(from + done, piece))
            done += piece;
        else
            s->write_failed = true;
    }
    return done;
}

bool File::write_text(std::string_view text) {
    return write(text.data(), text.size()) == text.size();
}

bool File::seek(std::int64_t offset) {
    Stream* s = stream_of(stream_);
    if (s == nullptr || offset < 0 || offset > 0x7FFFFFFF)
        return false;
    return s->handle.seek(static_cast<std::uint32_t>(offset));
}

std::int64_t File::tell() const {
    Stream* s = stream_of(stream_);
    const std::optional<std::uint32_t> at = s != nullptr ? s->handle.position() : std::nullopt;
    return at ? std::int64_t{*at} : -1;
}

bool File::close() {
    Stream* s = stream_of(stream_);
    if (s == nullptr)
        return true;
    stream_ = nullptr;
    const bool written = !s->write_failed && s->handle.close();
    delete s;
    if (!remove_on_close_.empty()) {
        dos_platform::delete_file(remove_on_close_.c_str());
        remove_on_close_.clear();
    }
    return written;
}

std::optional<FileReplacement> FileReplacement::begin(std::string_view dos_path, FileFault& fault) {
    const std::string target(dos_path);
    remove_abandoned_versions(dos_path);
    if (const std::optional<std::uint16_t> found = attributes(target)) {
        if ((*found & directory_attribute) != 0) {
            fault = FileFault::is_directory;
            return std::nullopt;
        }
        if ((*found & read_only_attribute) != 0) {
            fault = FileFault::read_only;
            return std::nullopt;
        }
    }
    const std::string new_version = beside(dos_path, new_extension);
    const Opened created = call_with_name(0x3C00, 0, new_version);
    if (created.error != 0) {
        fault = created.error == error_path_not_found ? FileFault::no_directory
                                                      : FileFault::cannot_create;
        return std::nullopt;
    }
    auto* stream = new (std::nothrow) Stream{dos_platform::FileHandle::adopt(created.handle)};
    if (stream == nullptr) {
        dos_platform::delete_file(new_version.c_str());
        fault = FileFault::cannot_create;
        return std::nullopt;
    }
    return FileReplacement(File(reinterpret_cast<std::FILE*>(stream), new_version), target);
}

void FileReplacement::remove_abandoned_versions(std::string_view dos_path) {
    const std::string target(dos_path);
    const std::string aside = beside(dos_path, aside_extension);
    if (!dos_platform::file_exists(target.c_str()) && dos_platform::file_exists(aside.c_str()))
        dos_platform::rename_file(aside.c_str(), target.c_str());
    dos_platform::delete_file(aside.c_str());
    dos_platform::delete_file(beside(dos_path, new_extension).c_str());
}

bool FileReplacement::commit() {
    Stream* s = stream_of(file_.stream_);
    if (s == nullptr || s->write_failed || !s->handle.commit())
        return false;  // the File removes the new version when it goes
    const std::string new_version = std::move(file_.remove_on_close_);
    file_.remove_on_close_.clear();
    const bool closed = file_.close();
    const std::string aside = beside(target_host_path_, aside_extension);
    const bool had_old = dos_platform::file_exists(target_host_path_.c_str());
    if (!closed ||
        (had_old && !dos_platform::rename_file(target_host_path_.c_str(), aside.c_str()))) {
        dos_platform::delete_file(new_version.c_str());
        return false;
    }
    if (!dos_platform::rename_file(new_version.c_str(), target_host_path_.c_str())) {
        if (had_old)
            dos_platform::rename_file(aside.c_str(), target_host_path_.c_str());
        dos_platform::delete_file(new_version.c_str());
        return false;
    }
    if (had_old)
        dos_platform::delete_file(aside.c_str());
    return true;
}

bool replace_file(std::string_view dos_path, std::string_view contents) {
    auto replacement = FileReplacement::begin(dos_path);
    return replacement && replacement->file().write_text(contents) && replacement->commit();
}

}  // namespace platform::dos
