// What the DOS platform layer's parts share, on both DOS targets (the
// folder holds them since the 16-bit target was the only one): a file
// handle that closes itself, file names, and (16-bit only) the offset of an
// object in the data segment for DS:DX. Names and data reach DOS as
// dos::CallData, so the same calls serve the 32-bit target.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

#include "dos/runtime/interrupts.h"
#include "dos/runtime/program.h"

namespace dos_platform {

// The 16-bit target only.
inline std::uint16_t offset_of(const void* object) {
    return static_cast<std::uint16_t>(reinterpret_cast<std::uintptr_t>(object));
}

// A DOS file handle (INT 21h function 3Dh), closed (3Eh) when it goes.
class FileHandle {
  public:
    // Opens an existing file to read; nullopt when DOS refuses or the name
    // is a device.
    static std::optional<FileHandle> open_to_read(const char* path);
    // Creates a file, or empties an existing one, to write (function 3Ch).
    static std::optional<FileHandle> create(const char* path);
    // A handle DOS gave, now closed when it goes.
    static FileHandle adopt(std::uint16_t handle) { return FileHandle(handle); }

    FileHandle(FileHandle&& other) noexcept : handle_(std::exchange(other.handle_, none)) {}
    FileHandle& operator=(FileHandle&&) = delete;
    FileHandle(const FileHandle&) = delete;
    ~FileHandle();

    // Bytes read into `buffer`, 0 at the end; nullopt when reading failed.
    std::optional<std::uint16_t> read(void* buffer, std::uint16_t bytes);
    // To `offset` bytes from the start (function 4200h); false when refused.
    bool seek(std::uint32_t offset);
    // The position from the start (4201h), or after moving to the end
    // (4202h); nullopt when refused.
    std::optional<std::uint32_t> position();
    std::optional<std::uint32_t> seek_to_end();
    // DOS's buffers of the file written to the disk (function 68h).
    bool commit();
    // Writes all of `bytes` (function 40h); false when DOS wrote less.
    bool write(const void* buffer, std::uint16_t bytes);
    // Closes it now (function 3Eh); false when DOS refused, as on a full disk.
    bool close();

  private:
    static constexpr std::uint16_t none = 0xFFFF;
    explicit FileHandle(std::uint16_t handle) : handle_(handle) {}
    std::uint16_t handle_ = none;
};

// Whether `path` names an existing file, not a directory (function 4300h).
bool file_exists(const char* path);

// Deletes a file (function 41h) and renames one (56h, which refuses an
// existing `to`); false when DOS refuses.
bool delete_file(const char* path);
bool rename_file(const char* from, const char* to);

}  // namespace dos_platform
