// Files read by their DOS path: a whole file at once for the settings
// readers, and a file read in pieces with seeking for the catalogue's search
// through a program file, offered by the host and the DOS build alike.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/dos/byte_stream.h"

namespace platform::files {

// The file's bytes as they are (no line-end translation); nullopt when it
// cannot be opened (no such file, a directory, a device) or read.
std::optional<std::string> read_file(std::string_view dos_path);

// An ordinary file opened to read, closed when the object goes; a stream's
// source (platform/dos/byte_stream.h), so that a reader holds only a window.
class FileReader final : public dos::ByteSource {
  public:
    // Nullopt for the files read_file refuses.
    static std::optional<FileReader> open(std::string_view dos_path);

    FileReader(FileReader&& other) noexcept;
    FileReader& operator=(FileReader&&) = delete;
    FileReader(const FileReader&) = delete;
    ~FileReader() override;

    // Bytes read into `buffer`: fewer than `count` at the end or on a fault.
    std::size_t read(void* buffer, std::size_t count);
    std::size_t read_bytes(void* buffer, std::size_t count) override { return read(buffer, count); }
    // True once a read has failed.
    bool read_failed() const override;
    // To `offset` bytes from the start; false when that is not possible.
    bool seek(std::int64_t offset);
    std::int64_t tell() const;

    struct State;

  private:
    explicit FileReader(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

}  // namespace platform::files
