// The running program: its segments, its end, staying resident.
#pragma once

#include <cstdint>

#include "dos/runtime/registers.h"

namespace dos {

std::uint16_t psp_segment();

// The 16-bit target only (a 32-bit program's objects have no real-mode
// address: its buffers for DOS go through dos::transfer_buffer()).
std::uint16_t code_segment();
std::uint16_t data_segment();  // also the stack segment and ES
// Registers whose DS and ES are the program's data segment, for services
// that take addresses of the program's data.
Registers program_registers();
// The far address of an object in the program's data segment.
FarPointer far_address(const void* object);

// Ends the program with `status`: runs the atexit functions and the static
// destructors (last registered first), flushes standard output and error,
// and ends through INT 21h function 4Ch. The one way out of a program;
// returning from main() comes here too.
[[noreturn]] void exit_program(int status);

// The 16-bit target only. Ends the program but keeps all its memory (code, data, heap and stack)
// with the vectors it hooked, through INT 21h function 31h. Standard output
// and error are flushed and handles 0 to 4 closed first, so that a file the
// program's output was redirected to is complete and closed. Destructors do
// not run: what the program holds stays held.
[[noreturn]] void stay_resident(std::uint8_t status);

// Ends the program through INT 21h function 31h keeping `paragraphs` of its
// memory from its PSP, after closing handles 0 to 4; flushes nothing and
// uses nothing of the program but the runtime's resident pieces, so that a
// resident part may call it after overwriting the rest (a program whose
// output is buffered flushes it first: std::fflush(stdout)).
[[noreturn]] void keep_resident(std::uint8_t status, std::uint16_t paragraphs);

// Gives DOS back the memory of a resident program: its environment and the
// block that starts with its PSP. False when DOS refused either.
bool free_program_memory(std::uint16_t psp);

}  // namespace dos
