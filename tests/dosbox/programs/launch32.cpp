// LAUNCH32 PROGRAM [ARGUMENTS]: ends and runs PROGRAM in its place with the
// arguments, through dos::replace_with_program; the exit steps run first.
// A program that cannot start is reported, and this one goes on.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "dos/runtime/protected_mode.h"
#include "tests/dosbox/programs/test_output.h"

namespace {

void at_exit() {
    std::printf("exit steps ran\n");
}

}  // namespace

int main(int argc, char** argv) {
    dos_test::errors_to_output();
    if (argc < 2)
        return 2;
    std::atexit(at_exit);
    std::string arguments;
    for (int i = 2; i < argc; ++i) arguments += (i > 2 ? " " : "") + std::string(argv[i]);
    const dos::ChildResult result = dos::replace_with_program(argv[1], arguments);
    std::printf("cannot start %s: error %u\n", argv[1], result.error);
    return 1;
}
