/*
 * Replaces files and puts each failure into words. Both forms of replace_file_or_reason end in a
 * FileReplacement, whose fault fault_reason translates; rewrite_file_or_reason first compares the
 * new output with the old file and goes on to a replacement only when they differ. An empty
 * optional means success throughout, and a string is the reason for failure. report_file_failures
 * prints reasons that the caller has gathered.
 */
#include "platform/dos/file_failures.h"

#include <cstdio>

#include "platform/dos/dos_files.h"

namespace platform::dos {
namespace {

// The directory part of a path as written, "C:\MOUSE" for "C:\MOUSE\X.INI";
// "\" for a file in the root, empty for a name alone.
std::string_view directory_part(std::string_view dos_path) {
    const std::size_t split = dos_path.find_last_of("\\/");
    // Without a separator a drive still counts as the directory: "C:X.INI" gives "C:".
    if (split == std::string_view::npos)
        return dos_path.size() >= 2 && dos_path[1] == ':' ? dos_path.substr(0, 2) : "";
    return split == 0 ? dos_path.substr(0, 1) : dos_path.substr(0, split);
}

}  // namespace

std::string fault_reason(FileFault fault, std::string_view dos_path) {
    const std::string_view directory = directory_part(dos_path);
    switch (fault) {
        case FileFault::no_directory:
            return "the directory " + std::string(directory) + " is not there";
        case FileFault::is_directory:
            return "it is a directory";
        case FileFault::unreadable:
            return "it cannot be read";
        case FileFault::read_only:
            return "it is read-only";
        case FileFault::cannot_create:
            break;
    }
    return "no new file can be created in " +
           std::string(directory.empty() ? "the current directory" : directory);
}

std::optional<std::string> replace_file_or_reason(std::string_view dos_path,
                                                  std::string_view contents) {
    return replace_file_or_reason(
        dos_path, [contents](File& file) { return file.write_text(contents); });
}

std::optional<std::string> replace_file_or_reason(std::string_view dos_path,
                                                  const std::function<bool(File&)>& write) {
    FileFault fault{};
    std::optional<FileReplacement> replacement = FileReplacement::begin(dos_path, fault);
    if (!replacement)
        return fault_reason(fault, dos_path);
    // commit is reached only when `write` succeeded, so a version known to be incomplete is not
    // put in place.
    if (!write(replacement->file()) || !replacement->commit())
        return "writing it failed (is the disk full?)";
    return std::nullopt;
}

std::optional<std::string> rewrite_file_or_reason(std::string_view dos_path, File& source,
                                                  const StreamRewrite& rewrite) {
    const std::string read_failure = "reading it failed";
    std::optional<File> original = File::open(dos_path, File::Mode::read);
    if (!original || !source.rewind())
        return read_failure;
    // First pass: the output is compared as it is produced and nothing is written, so a read
    // failure here leaves the file as it was.
    SameBytes same(*original);
    if (!rewrite(source, [&](std::string_view part) { same(part); }))
        return read_failure;
    // This also reads one byte past the output, so a file that merely begins with the output
    // counts as different.
    if (same.same_to_the_end()) {
        // Nothing is written, but what killed rewrites left beside it goes.
        FileReplacement::remove_abandoned_versions(dos_path);
        return std::nullopt;
    }
    // A failed read of the old file also ends the comparison as "not the same"; without this check
    // it would be taken for a difference and the file replaced.
    if (original->read_failed())
        return read_failure;
    // Tells a failed read of `source` from a failed write, as the callback can only return false
    // for both. It starts true so that when no replacement can be begun, and the callback never
    // runs, the reason from there is kept.
    bool read_ok = true;
    std::optional<std::string> reason = replace_file_or_reason(dos_path, [&](File& out) {
        // The first pass has moved `source` on, so the second must start over; a failed rewind
        // counts as a read failure.
        bool written = source.rewind();
        read_ok = written && rewrite(source, [&](std::string_view part) {
                      // `put` returns nothing, so a failed part is remembered here; later
                      // successes cannot turn `written` true again.
                      written = out.write_text(part) && written;
                  });
        return written && read_ok;
    });
    if (!read_ok)
        return read_failure;
    return reason;
}

void report_file_failures(std::string_view program, const std::vector<FileFailure>& failures) {
    for (const FileFailure& failure : failures) {
        // The program name is a string_view and need not end in a NUL, hence the explicit length.
        std::fprintf(stderr, "%.*s: cannot write %s: %s\n", static_cast<int>(program.size()),
                     program.data(), failure.dos_path.c_str(), failure.reason.c_str());
    }
    std::fflush(stderr);
}

}  // namespace platform::dos
