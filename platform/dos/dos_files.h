// DOS-style file services over the host file system.
//
// Path rule: a DOS path is an optional drive letter and colon, then components
// separated by '\' or '/'. Every component is resolved case-insensitively
// against the host directory: an exact match wins, otherwise the first host
// name (in byte order) that equals the component ignoring ASCII case.
// Drive X: is the host directory named by VSDOS_DRIVE_X; C: defaults to "/".
// A drive with no mapping is invalid. A path without drive uses the current
// drive; a relative path starts at that drive's current directory.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform::dos {

// Host path of an existing file or directory, resolved as above.
std::optional<std::string> resolve(std::string_view dos_path);
// Host path for creating a file: the directory part must exist (resolved as
// above); an existing last component is matched case-insensitively, a new one
// keeps the spelling given.
std::optional<std::string> resolve_for_create(std::string_view dos_path);

// DOS path ("D:\GAMES\DOOM.INI") of a host path, on the drive whose host
// directory holds it most closely; nullopt when no drive holds it.
std::optional<std::string> dos_path_of(std::string_view host_path);
// Full path of the running program (from /proc/self/exe) in DOS form. When
// no drive holds it, its directory becomes the last unmapped drive (Z: down
// to D:) for this process and its children; the host path when none is free.
std::string running_program_path();

// Current drive, numbered from 1 for A:. Starts as the drive whose host
// directory holds the host working directory (C: when none does).
int current_drive();
// Makes drive `drive` (1 = A:) current; false for a drive with no mapping.
bool set_current_drive(int drive);
// Current directory of a drive (0 = current drive) in DOS form, "C:\GAMES".
std::optional<std::string> current_directory(int drive = 0);
// Changes the current directory of the drive named in the path (or of the
// current drive); does not change the current drive. False when not found.
bool change_directory(std::string_view dos_path);

// Forgets the current drive and the other drives' current directories, so
// that the next call starts over from the host working directory and the
// drive mappings in the environment (for tests that change them).
void reset_state();

// Environment variable; nullopt when unset.
std::optional<std::string> get_env(std::string_view name);

// A file opened by DOS path, closed by its destructor. Text and binary mode
// behave alike on this host (no CR/LF translation). Opened to read (read,
// read_write), only a regular file opens: a FIFO or a device does not.
class File {
  public:
    enum class Mode { read, write, append, read_write };
    static std::optional<File> open(std::string_view dos_path, Mode mode);
    // A temporary file that is removed when closed.
    static std::optional<File> temporary();
    File(File&& other) noexcept;
    File& operator=(File&& other) noexcept;
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    ~File();

    std::size_t read(void* buffer, std::size_t count);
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
// comes in several pieces. False at end of file.
class LineReader {
  public:
    explicit LineReader(File& file, std::size_t max_chars = 79);
    // The same pieces from the contents of a file held in memory, so that the
    // readers built on this class can be given a text directly.
    explicit LineReader(std::string_view contents, std::size_t max_chars = 79);
    bool next(std::string& piece);

  private:
    bool next_from_contents(std::string& piece);

    File* file_ = nullptr;  // nullptr: reading `contents_`
    std::string_view contents_;
    std::size_t max_chars_;
};

// Directory search with DOS wildcards ('*' and '?', case-insensitive) in the
// last component. Ordinary files only: no directories, no hidden files (host
// names starting with '.'). Names in byte order of their host spelling.
struct FoundFile {
    std::string name;  // host spelling of the file name
    std::uint32_t size_bytes = 0;
};
std::vector<FoundFile> find_files(std::string_view dos_pattern);

// What DOS reports for the catalogue choice.
struct CountryInfo {
    std::uint16_t country = 0;
    std::uint16_t code_page = 0;
    std::uint16_t keyboard = 0;
};
// From the host locale (LC_ALL, LC_MESSAGES, LANG), each value overridable by
// VSDOS_COUNTRY, VSDOS_CODEPAGE and VSDOS_KEYBOARD; 0 where unknown.
CountryInfo country_info();

}  // namespace platform::dos
