// Files through INT 21h: open, read in pieces, seek, close.
#include <algorithm>
#include <array>
#include <memory>
#include <new>

#include "platform/dos16/dos_calls.h"
#include "platform/link/read_file.h"

namespace platform::files {

std::optional<std::string> read_file(std::string_view dos_path) {
    // A string_view need not end in a zero byte; the copy gives c_str() its terminator.
    const std::string path(dos_path);
    std::optional<dos_platform::FileHandle> file =
        dos_platform::FileHandle::open_to_read(path.c_str());
    if (!file)
        return std::nullopt;
    std::string contents;
    std::array<char, 512> buffer;
    // Only a read of 0 bytes ends the file: 1200 bytes come as 512, 512, 176 and then 0. A failed
    // read discards what was gathered, so the caller never gets part of a file.
    for (;;) {
        const std::optional<std::uint16_t> got = file->read(buffer.data(), buffer.size());
        if (!got)
            return std::nullopt;
        if (*got == 0)
            return contents;
        contents.append(buffer.data(), *got);
    }
}

struct FileReader::State {
    dos_platform::FileHandle file;
    // Counted here so that tell() needs no DOS call; read() and seek() must keep it in step with
    // the handle.
    std::uint32_t position = 0;
    bool failed = false;
};

std::optional<FileReader> FileReader::open(std::string_view dos_path) {
    const std::string path(dos_path);
    std::optional<dos_platform::FileHandle> file =
        dos_platform::FileHandle::open_to_read(path.c_str());
    if (!file)
        return std::nullopt;
    // With nothrow, a lack of memory becomes nullopt like a failed open.
    auto state = std::unique_ptr<State>(new (std::nothrow) State{std::move(*file), 0, false});
    if (!state)
        return std::nullopt;
    return FileReader(std::move(state));
}

FileReader::FileReader(std::unique_ptr<State> state) : state_(std::move(state)) {}
FileReader::FileReader(FileReader&& other) noexcept = default;
FileReader::~FileReader() = default;

std::size_t FileReader::read(void* buffer, std::size_t count) {
    // One DOS read takes at most 64 KiB less a little; the data segment
    // holds no more anyway.
    constexpr std::size_t piece_limit = 0x8000;
    auto* at = static_cast<char*>(buffer);
    std::size_t done = 0;
    while (done < count) {
        // The limit keeps each piece within 16 bits: a count of 40000 is read as 32768 and then
        // 7232.
        const auto piece = static_cast<std::uint16_t>(std::min(count - done, piece_limit));
        const std::optional<std::uint16_t> got = state_->file.read(at + done, piece);
        // The flag stays set for the reader's life, and the bytes read before the fault are still
        // counted in the result.
        if (!got)
            state_->failed = true;
        if (!got || *got == 0)
            break;
        done += *got;
        state_->position += *got;
        // A short piece is taken as the end of the file, which saves a further read.
        if (*got < piece)
            break;
    }
    return done;
}

bool FileReader::read_failed() const {
    return state_->failed;
}

bool FileReader::seek(std::int64_t offset) {
    // The range is checked before the cast, which would otherwise turn -1 into a huge offset.
    // After a failure the position stays as it was.
    if (offset < 0 || offset > 0x7FFFFFFF || !state_->file.seek(static_cast<std::uint32_t>(offset)))
        return false;
    state_->position = static_cast<std::uint32_t>(offset);
    return true;
}

std::int64_t FileReader::tell() const {
    return state_->position;
}

}  // namespace platform::files
