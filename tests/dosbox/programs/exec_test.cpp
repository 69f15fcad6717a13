// EXEC: runs CHILD.COM with a command tail and takes its exit status; a
// missing program and a tail too long for the PSP are refused. The memory
// the parent lends DOS for a child is its heap's again afterwards; with
// "resident" the child (TSR.COM) stays resident just above the parent, whose
// heap then keeps what it had needed and goes on serving.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "dos/runtime/exec.h"
#include "tests/dosbox/programs/test_output.h"

namespace {

void report(const char* what, const dos::ChildResult& result) {
    std::printf("%s: error %u status %u end %u\n", what, result.error, result.status,
                static_cast<unsigned>(result.end));
}

// A block larger than any the parent needs before its children.
constexpr std::size_t large_block = 40000;

// TSR.COM as the child: the parent cannot take back what it lent, but
// keeps the heap it needed before (a 4000-byte block).
int run_resident_child() {
    void* volatile needed = std::malloc(4000);
    std::free(needed);
    report("resident", dos::run_program("TSR.COM", ""));
    void* needed_before = std::malloc(4000);
    void* large = std::malloc(large_block);
    std::printf("parent: the heap %s after a resident child\n",
                needed_before != nullptr && large == nullptr ? "serves what it needed"
                                                             : "is not as expected");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    dos_test::errors_to_output();
    if (argc > 1 && std::strcmp(argv[1], "resident") == 0)
        return run_resident_child();
    const std::string kept = "the parent's heap survives its child";
    std::printf("parent: before\n");
    report("child", dos::run_program("CHILD.COM", "7 two  words"));
    report("wrapped status", dos::run_program("CHILD.COM", "300"));
    report("missing", dos::run_program("MISSING.COM", ""));
    report("long tail", dos::run_program("CHILD.COM", std::string(126, 'x')));
    report("longest tail", dos::run_program("CHILD.COM", std::string(125, 'y')));
    std::printf("parent: %s\n", kept.c_str());
    const bool whole = dos_test::largest_allocation() > large_block;
    std::printf("parent: the heap is %s after its children\n", whole ? "whole" : "not whole");
    return 0;
}
