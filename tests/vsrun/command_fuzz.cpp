// Feeds arbitrary command lines (one argument a line, after the program) to
// vsrun's readers of its command line: the vector option and choice and the
// game's argument vector.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/common/fuzz_input.h"
#include "vsrun/run_command.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> args{"VSRUN"};
    for (std::string& arg : split_at(fuzz_text(data, size), '\n')) {
        args.push_back(std::move(arg));
    }
    const int option = vsrun::run_vector_option(args);
    check(option >= 0 && option <= 255);
    const int vector =
        vsrun::choose_run_vector(args, [&](int v) { return (size >> (v & 7)) % 2 != 0; });
    check(vector >= 0 && vector <= 255);
    for (int game = -1; game <= 4; ++game) {
        const auto out = vsrun::build_run_arguments(args, game, 0x9FFF0);
        const std::size_t program = vsrun::names_program(args) ? 0 : 1;
        check(out.size() == program + args.size() - 1 + 3);
        check(!out[0].empty() && out.back() == "-nomouse");
    }
    return 0;
}
