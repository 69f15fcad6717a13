// Running a child program (INT 21h function 4Bh) and taking its exit status
// (function 4Dh).
#pragma once

#include <cstdint>
#include <string_view>

namespace dos {

enum class ChildEnd : std::uint8_t { normal = 0, control_c = 1, critical_error = 2, resident = 3 };

struct ChildResult {
    // 0 when the child ran; else the DOS error code (2 file not found, 8 not
    // enough memory, ...) or tail_too_long.
    std::uint16_t error = 0;
    std::uint8_t status = 0;  // the child's exit status
    ChildEnd end = ChildEnd::normal;

    static constexpr std::uint16_t tail_too_long = 0x100;
    bool ran() const { return error == 0; }
};

// Runs `path` (with its extension, no search along PATH) with the command
// tail `arguments` (at most 126 characters; a blank goes before them) and
// the program's environment and standard handles, and waits for its end.
// Standard output and error are flushed first.
// While the child runs the program keeps its code, data, BSS, stack and the
// heap up to its high-water mark. A program whose code has a resident part
// (vs_dos_program's RESIDENT_CODE) keeps only that part of its code: the
// data moves down after it for the child's run and back afterwards, when
// the rest of the code is read back from the program file; should that
// fail, the program ends with the vectors it hooked put back.
ChildResult run_program(const char* path, std::string_view arguments);

// The data segment while a child runs: the program's, or lower by the code
// given to the child. An object's address the child is told of is taken
// with it.
std::uint16_t child_data_segment();

}  // namespace dos
