// What the DOS test programs share: standard error into the file standard
// output was redirected to, named checks printed as they pass or fail, and
// the heap's largest allocation.
#pragma once

#include <cstddef>
#include <cstdio>
#include <cstdlib>

#include "dos/runtime/interrupts.h"

namespace dos_test {

// INT 21h function 46h: handle 2 becomes a copy of handle 1.
inline void errors_to_output() {
    dos::Registers regs;
    regs.ax = 0x4600;
    regs.bx = 1;
    regs.cx = 2;
    dos::call_dos(regs);
}

// The largest single allocation the heap gives now.
inline std::size_t largest_allocation() {
#ifdef VS_DOS32
    std::size_t low = 0, high = 0x4000000;  // the largest XMS block: 64 MiB
#else
    std::size_t low = 0, high = 0x10000;
#endif
    while (low + 1 < high) {
        const std::size_t middle = (low + high) / 2;
        void* p = std::malloc(middle);
        if (p != nullptr) {
            std::free(p);
            low = middle;
        } else {
            high = middle;
        }
    }
    return low;
}

class Checks {
  public:
    // Prints "FAIL <name>" for a false condition; the group line says the rest.
    bool expect(bool condition, const char* name) {
        if (!condition) {
            std::printf("FAIL %s\n", name);
            ++failures_;
        }
        return condition;
    }
    // "ok <group>" when the group's checks all passed.
    void group_done(const char* group) {
        if (failures_ == group_start_)
            std::printf("ok %s\n", group);
        group_start_ = failures_;
    }
    int status() const { return failures_ == 0 ? 0 : 1; }

  private:
    int failures_ = 0;
    int group_start_ = 0;
};

}  // namespace dos_test
