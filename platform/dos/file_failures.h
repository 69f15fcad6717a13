// Why a file of the user's could not be written, in words, so that a program
// can say on its way out which files it left as they were.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::dos {

// One file that was not written: its DOS path (the bare name when there was
// no directory to put it in) and the reason.
struct FileFailure {
    std::string dos_path;
    std::string reason;
};

class File;
enum class FileFault : std::uint8_t;

// The words for why File::open or FileReplacement::begin failed on
// `dos_path`, as the failing call said: "it is a directory", "it cannot be
// read", "it is read-only", "the directory <dir> is not there" or "no new
// file can be created in <dir>".
std::string fault_reason(FileFault fault, std::string_view dos_path);

// replace_file, telling why it failed: the directory is not there, the file
// is a directory or read-only, no new file can be made beside it, or writing
// the new contents failed. Nothing when the new contents are in place.
std::optional<std::string> replace_file_or_reason(std::string_view dos_path,
                                                  std::string_view contents);

// The same, with the new contents written by `write` into the new version
// (false when writing them failed), so that they need not be held whole.
std::optional<std::string> replace_file_or_reason(std::string_view dos_path,
                                                  const std::function<bool(File&)>& write);

// A rewrite of the file at `dos_path` that reads the old file as it goes:
// `rewrite` reads `source` from its start, hands its output to `put` a part
// at a time and says whether its read went well. The output is first
// compared with the file, both read as streams, and a file that already
// holds those bytes is left as it is (no new file, no rename, no flush; only
// the new versions that killed rewrites left beside it are removed, as a
// FileReplacement removes them); otherwise it is written into a new version
// while `source` is read again. Nothing when the file holds the output at the
// end; else why not
// ("reading it failed", or what replace_file_or_reason says).
using PutPart = std::function<void(std::string_view)>;
using StreamRewrite = std::function<bool(File& source, const PutPart& put)>;
std::optional<std::string> rewrite_file_or_reason(std::string_view dos_path, File& source,
                                                  const StreamRewrite& rewrite);

// One line on standard error for each failure:
// "<program>: cannot write <path>: <reason>".
void report_file_failures(std::string_view program, const std::vector<FileFailure>& failures);

}  // namespace platform::dos
