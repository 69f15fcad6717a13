// Child programs on DOS: EXEC (INT 21h function 4Bh) with a command tail; a
// name without extension is tried as .COM, .EXE and .BAT in the current
// directory, and a batch file runs through the command interpreter COMSPEC
// names, with /C.
#include <array>

#include "base/text.h"
#include "dos/runtime/exec.h"
#include "platform/dos/dos_files.h"
#include "platform/dos16/dos_calls.h"
#include "platform/machine/programs.h"

namespace platform::machine {
namespace {

bool has_extension(std::string_view path) {
    const std::size_t name = path.find_last_of("\\/:");
    const std::string_view last = name == std::string_view::npos ? path : path.substr(name + 1);
    return last.find('.') != std::string_view::npos;
}

bool is_batch_file(std::string_view path) {
    return path.size() >= 4 && base::equals_ignoring_case(path.substr(path.size() - 4), ".BAT");
}

// The program file `name` stands for; empty when there is none.
std::string program_file(const std::string& name) {
    if (has_extension(name))
        return dos_platform::file_exists(name.c_str()) ? name : std::string();
    for (const char* extension : {".COM", ".EXE", ".BAT"}) {
        const std::string candidate = name + extension;
        if (dos_platform::file_exists(candidate.c_str()))
            return candidate;
    }
    return {};
}

// The arguments after the program's name, a blank between each two.
std::string command_tail(const std::vector<std::string>& args) {
    std::string tail;
    for (std::size_t i = 1; i < args.size(); ++i) {
        if (i > 1)
            tail += ' ';
        tail += args[i];
    }
    return tail;
}

}  // namespace

std::optional<int> run_child(const std::vector<std::string>& args) {
    if (args.empty())
        return std::nullopt;
    std::string program = program_file(args[0]);
    if (program.empty())
        return std::nullopt;
    std::string tail = command_tail(args);
    if (is_batch_file(program)) {
        const std::optional<std::string> interpreter = platform::dos::get_env("COMSPEC");
        if (!interpreter || interpreter->empty())
            return std::nullopt;
        tail = "/C " + program + (tail.empty() ? "" : " " + tail);
        program = *interpreter;
    }
    const ::dos::ChildResult result = ::dos::run_program(program.c_str(), tail);
    if (!result.ran())
        return std::nullopt;
    return result.status;
}

}  // namespace platform::machine

namespace platform::machine {

// DOS delivers no termination signals to a waiting parent.
int pending_termination_signal() {
    return 0;
}

}  // namespace platform::machine

#ifdef VS_DOS32
// Replacing the program, on the 32-bit target: the program ends and gives
// DOS its memory but for a few KiB of real-mode code, which EXECs the
// program found and ends with its status (dos::replace_with_program). A
// name without a directory is looked for beside the running program, then
// in the current directory, then along PATH, as .COM and then .EXE when it
// has no extension.
#include <algorithm>

#include "dos/runtime/protected_mode.h"

namespace platform::machine {
namespace {

bool has_directory(std::string_view name) {
    return name.find_first_of("\\/:") != std::string_view::npos;
}

// The program file `path` stands for, a .COM or .EXE; empty when there is none.
std::string replacement_file(const std::string& path) {
    if (has_extension(path))
        return dos_platform::file_exists(path.c_str()) ? path : std::string();
    for (const char* extension : {".COM", ".EXE"}) {
        const std::string candidate = path + extension;
        if (dos_platform::file_exists(candidate.c_str()))
            return candidate;
    }
    return {};
}

std::string in_directory(std::string_view directory, const std::string& name) {
    std::string path(directory);
    if (!path.empty() && path.back() != '\\' && path.back() != '/' && path.back() != ':')
        path += '\\';
    return path + name;
}

// Where a name without a directory is looked for, in order.
std::vector<std::string> search_directories() {
    std::vector<std::string> directories;
    const std::string program = platform::dos::running_program_path();
    const std::size_t slash = program.find_last_of("\\/:");
    if (slash != std::string::npos)
        directories.push_back(program.substr(0, slash + 1));
    directories.emplace_back();  // the current directory
    const std::string path = platform::dos::get_env("PATH").value_or("");
    std::size_t at = 0;
    while (at <= path.size()) {
        const std::size_t end = std::min(path.find(';', at), path.size());
        if (end > at)
            directories.push_back(path.substr(at, end - at));
        at = end + 1;
    }
    return directories;
}

std::string find_program(const std::string& name) {
    if (has_directory(name))
        return replacement_file(name);
    for (const std::string& directory : search_directories()) {
        const std::string found = replacement_file(in_directory(directory, name));
        if (!found.empty())
            return found;
    }
    return {};
}

}  // namespace

std::string replace_program(const std::vector<std::string>& args) {
    if (args.empty())
        return "no program named";
    const std::string program = find_program(args[0]);
    if (program.empty())
        return "file not found";
    const ::dos::ChildResult result =
        ::dos::replace_with_program(program.c_str(), command_tail(args));
    if (result.error == ::dos::ChildResult::tail_too_long)
        return "the command line is longer than DOS takes";
    return "DOS error " + std::to_string(result.error);
}

}  // namespace platform::machine
#endif
