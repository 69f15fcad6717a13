// What the runtime's parts share among themselves.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "dos/runtime/interrupts.h"

namespace vs {

// An interrupt entry's slot: the handler it calls and where it chains to
// (a null handler chains). Claiming fills it, the entry's dispatch reads it.
struct InterruptSlot {
    dos::InterruptHandler* handler = nullptr;
    dos::FarPointer chain;
};
extern std::array<InterruptSlot, dos::InterruptEntry::slots> interrupt_slots;

// The program's PSP, which start-up sets and psp_segment() gives.
void set_psp_segment(std::uint16_t psp);

// Writes to handle 1 or 2 through stdout's or stderr's buffer.
void write_standard(int handle, const char* text, std::size_t length);
void flush_standard();
// Ends the program with a message on standard error and status 3.
[[noreturn]] void fatal_error(const char* message);

// The exit steps: the atexit functions and static destructors, standard
// output and error flushed, a write through the null pointer reported.
void finish_program();
// The target's own end of the process with `status`, after finish_program.
[[noreturn]] void end_process(std::uint8_t status);
// Whether the program's first bytes are the guard a null write changes.
bool has_null_guard();
// A moment for the hardware interrupts: nothing on the 16-bit target, whose
// interrupts are on; a round trip through real mode on the 32-bit one,
// whose interrupts are off while it runs.
void let_interrupts_run();
// INT 21h function 40h: `bytes` from `data` to `handle`; the count written,
// or -1 when DOS refused.
int write_handle(std::uint16_t handle, const char* data, std::uint16_t bytes);

// The heap's high-water mark: the end of the highest block it has given out
// (where its blocks start when it gave none), all the program has needed of
// it so far.
std::uintptr_t heap_high_water();
// Moves the heap's end to `end`, at least heap_high_water() and at most where
// the linker put it; the free block at the top shrinks or grows with it.
void set_heap_end(std::uintptr_t end);
// Puts the heap's end back where the linker put it.
void restore_heap_end();

// The program file's path, from its environment.
const char* program_file_path();

}  // namespace vs

// The record of hooked vectors of a 16-bit program that runs children
// (hooked_vectors.cpp), for an end without the program's code; absent
// (null) elsewhere.
extern "C" {
[[gnu::weak]] void vs_remember_hook(std::uint8_t vector, dos::FarPointer previous);
[[gnu::weak]] void vs_forget_hook(std::uint8_t vector);
}

// The end after a processor exception, for a program whose driver may hold
// the stub's event entry (event_mailbox_dos32.cpp): tells the driver to
// drop it. Absent (null) in a program without the mailbox.
extern "C" [[gnu::weak]] void vs_drop_event_entry();
