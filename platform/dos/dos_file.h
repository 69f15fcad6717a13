// Files by DOS path: File, FileReplacement (a new version put in place
// whole) and LineReader (fgets with a fixed buffer, over a stream).
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/dos/byte_stream.h"

namespace platform::dos {

// Why File::open or FileReplacement::begin failed, as the call that failed
// found it (from its errno, the file it opened, or the resolver's refusal),
// so that the reason is never looked for again on a path that may have
// changed since.
enum class FileFault : std::uint8_t {
    no_directory,   // the directory the file is (or would be) in is not there
    is_directory,   // the path names a directory
    unreadable,     // it is gone, may not be read, or is no regular file
    read_only,      // it can be read but may not be written
    cannot_create,  // no new file can be made in its directory
};

// A file opened by DOS path, closed by its destructor. Text and binary mode
// behave alike on this host (no CR/LF translation). Opened to read (read,
// read_write), only a regular file opens: a FIFO or a device does not.
class File final : public ByteSource {
  public:
    enum class Mode { read, write, append, read_write };
    static std::optional<File> open(std::string_view dos_path, Mode mode);
    // The same, saying why it failed in `fault`. A file to read and write is
    // opened to read first: when that works and writing does not, it is
    // read-only.
    static std::optional<File> open(std::string_view dos_path, Mode mode, FileFault& fault);
    // A temporary file that is removed when closed.
    static std::optional<File> temporary();
    File(File&& other) noexcept;
    File& operator=(File&& other) noexcept;
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    ~File() override;

    std::size_t read(void* buffer, std::size_t count);
    // A file is a stream's source: read, and whether reading failed.
    std::size_t read_bytes(void* buffer, std::size_t count) override { return read(buffer, count); }
    bool read_failed() const override;
    // The rest of the file; nothing when reading failed part way.
    std::optional<std::string> read_all();
    std::size_t write(const void* buffer, std::size_t count);
    bool write_text(std::string_view text);
    bool seek(std::int64_t offset);  // from the start of the file
    std::int64_t tell() const;
    bool rewind() { return seek(0); }
    bool close();  // flushes; false when writing failed
    std::FILE* stream() { return stream_; }

  private:
    friend class FileReplacement;
    File(std::FILE* stream, std::string remove_on_close);
    std::FILE* stream_ = nullptr;
    std::string remove_on_close_;
};

// A new version of the file at a DOS path, written beside it under a hidden
// temporary name and put in its place only by commit(): flushed to disk,
// given the old file's permission bits and renamed over it, so that a crash
// or a full disk never leaves a half-written file. Without a successful
// commit the temporary file is removed and the old file stays as it was. A
// symbolic link is followed: the file it names is replaced. A file that
// exists but may not be written is refused, as opening it for writing would
// be. begin() first removes the new versions of the same file that writers
// which no longer run (killed while they wrote) left beside it; the new
// version of a process that still runs is never touched.
class FileReplacement {
  public:
    static std::optional<FileReplacement> begin(std::string_view dos_path);
    // The same, saying why it failed in `fault`.
    static std::optional<FileReplacement> begin(std::string_view dos_path, FileFault& fault);
    // Only the removal begin() starts with, beside the existing file at
    // `dos_path`: for a rewrite that finds nothing to write. Best effort.
    static void remove_abandoned_versions(std::string_view dos_path);
    File& file() { return file_; }
    // False when anything failed; the old file is then unchanged.
    bool commit();

  private:
    FileReplacement(File file, std::string target_host_path)
        : file_(std::move(file)), target_host_path_(std::move(target_host_path)) {}
    File file_;
    std::string target_host_path_;
};
// Replaces (or creates) the file at `dos_path` with `contents` through a
// FileReplacement; false, and the old file unchanged, on any failure.
bool replace_file(std::string_view dos_path, std::string_view contents);

// fgets with a fixed buffer of max_chars + 1: gives at most max_chars
// characters at a time, the line feed included when it fits, so a longer line
// comes in several pieces; a NUL read ends the piece's text. False at end of
// file. The source (a File, or a platform::files::FileReader) is read as a
// stream: the reader holds a window of max_chars + 1 bytes and a block.
class LineReader {
  public:
    explicit LineReader(ByteSource& source, std::size_t max_chars = 79);
    // The same pieces from the contents of a file held in memory, so that the
    // readers built on this class can be given a text directly.
    explicit LineReader(std::string_view contents, std::size_t max_chars = 79);
    bool next(std::string& piece);
    bool failed() const { return pieces_.failed(); }

  private:
    std::unique_ptr<TextSource> text_;  // the contents' source, when given contents
    LinePieces pieces_;
};

}  // namespace platform::dos
