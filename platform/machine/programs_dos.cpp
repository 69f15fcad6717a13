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

}  // namespace

std::optional<int> run_child(const std::vector<std::string>& args) {
    if (args.empty())
        return std::nullopt;
    std::string program = program_file(args[0]);
    if (program.empty())
        return std::nullopt;
    std::string tail;
    for (std::size_t i = 1; i < args.size(); ++i) {
        if (i > 1)
            tail += ' ';
        tail += args[i];
    }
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
