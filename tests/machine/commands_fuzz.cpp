// Feeds arbitrary command lines to the machine's two commands on a private,
// freshly reset machine: each line is one command, its words separated by
// single spaces; a first word "mousedrv" runs the driver command, any other
// the inspection command (so "vsdos int 0x33 AX=1" calls the driver loaded
// by an earlier "mousedrv load").
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/machine/machine.h"
#include "tests/common/fuzz_input.h"
#include "tools/commands/mousedrv_command.h"
#include "tools/commands/vsdos_command.h"

namespace {

constexpr std::size_t max_commands = 16;

std::filesystem::path machine_directory;

void remove_machine() {
    std::error_code ignored;
    std::filesystem::remove_all(machine_directory, ignored);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::string pattern = (std::filesystem::temp_directory_path() / "vsuite-fuzz-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        std::abort();
    }
    machine_directory = pattern;
    std::atexit(remove_machine);
    ::setenv("VSDOS_MACHINE", (machine_directory / "machine").c_str(), 1);
    ::unsetenv("CMOUSE");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    platform::machine::Machine* m = platform::machine::Machine::open(error);
    if (m == nullptr) {
        std::abort();
    }
    m->reset();
    std::size_t commands = 0;
    for (const std::string& line : split_at(fuzz_text(data, size), '\n')) {
        if (++commands > max_commands) {
            break;
        }
        std::vector<std::string> args = split_at(line, ' ');
        if (args.empty()) {
            continue;
        }
        if (args[0] == "mousedrv") {
            // watch shows the reading until a signal ends it (or for as
            // long as it is told to): no input of its own ever ends it here.
            if (args.size() > 1 && args[1] == "watch") {
                continue;
            }
            tools::mousedrv_command(args);
        } else {
            tools::vsdos_command(args);
        }
    }
    return 0;
}
