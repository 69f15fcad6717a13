// EXEC: runs CHILD.COM with a command tail and takes its exit status; a
// missing program and a tail too long for the PSP are refused. The memory
// the parent lends DOS for a child is its heap's again afterwards.
#include <cstdio>
#include <string>

#include "dos/runtime/exec.h"
#include "tests/dosbox/programs/test_output.h"

namespace {

void report(const char* what, const dos::ChildResult& result) {
    std::printf("%s: error %u status %u end %u\n", what, result.error, result.status,
                static_cast<unsigned>(result.end));
}

}  // namespace

int main() {
    dos_test::errors_to_output();
    const std::string kept = "the parent's heap survives its child";
    const std::size_t largest_before = dos_test::largest_allocation();
    std::printf("parent: before\n");
    report("child", dos::run_program("CHILD.COM", "7 two  words"));
    report("wrapped status", dos::run_program("CHILD.COM", "300"));
    report("missing", dos::run_program("MISSING.COM", ""));
    report("long tail", dos::run_program("CHILD.COM", std::string(126, 'x')));
    report("longest tail", dos::run_program("CHILD.COM", std::string(125, 'y')));
    std::printf("parent: %s\n", kept.c_str());
    const bool whole = dos_test::largest_allocation() == largest_before;
    std::printf("parent: the heap is %s after its children\n", whole ? "whole" : "not whole");
    return 0;
}
