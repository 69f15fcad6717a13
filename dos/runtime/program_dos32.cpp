// The 32-bit target's part of the program: its end through the stub, which
// frees the XMS block; writes to a handle through the transfer buffer; the
// end of a program that met a processor exception.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "dos/runtime/interrupts.h"
#include "dos/runtime/program.h"
#include "dos/runtime/protected_mode.h"
#include "dos/runtime/runtime_internal.h"
#include "dos/runtime/stub_call_dos32.h"

namespace {

std::uint16_t program_psp = 0;

}  // namespace

namespace vs {

void set_psp_segment(std::uint16_t psp) {
    program_psp = psp;
}

bool has_null_guard() {
    return true;
}

void end_process(std::uint8_t status) {
    StubCall call;
    call.regs.ax = status;
    call.command = StubCommand::exit;
    call_stub(call);
    __builtin_unreachable();
}

void let_interrupts_run() {
    StubCall call;
    call.command = StubCommand::idle;
    call_stub(call);
}

int write_handle(std::uint16_t handle, const char* data, std::uint16_t bytes) {
    const dos::TransferBuffer buffer = dos::transfer_buffer();
    int done = 0;
    while (done < bytes) {
        const std::size_t piece =
            bytes - done < static_cast<int>(buffer.bytes) ? bytes - done : buffer.bytes;
        std::memcpy(buffer.data, data + done, piece);
        dos::Registers regs;
        regs.ax = 0x4000;
        regs.bx = handle;
        regs.cx = static_cast<std::uint16_t>(piece);
        regs.ds = buffer.segment;
        regs = dos::call_dos(regs);
        if (regs.carry())
            return done > 0 ? done : -1;
        done += regs.ax;
        if (regs.ax < piece)
            break;
    }
    return done;
}

}  // namespace vs

namespace {

// The exceptions that push an error code below the return address.
bool pushes_error_code(std::uint32_t vector) {
    return vector == 8 || (vector >= 10 && vector <= 14) || vector == 17 || vector == 21 ||
           vector == 29 || vector == 30;
}

}  // namespace

// A processor exception (stub_dos32.S): the program's state cannot be
// trusted, so no exit step runs; the driver lets go of the stub's event
// entry, should it hold it, the message goes straight to standard error and
// the stub frees the machine and ends with 0xC0 + the vector.
extern "C" [[noreturn]] void vs_exception(std::uint32_t vector, const std::uint32_t* stack) {
    if (vs_drop_event_entry != nullptr)
        vs_drop_event_entry();
    const std::uint32_t at = stack[pushes_error_code(vector) ? 1 : 0];
    char text[80];
    const int length =
        std::snprintf(text, sizeof text, "Processor exception %lu at %08lx\n",
                      static_cast<unsigned long>(vector), static_cast<unsigned long>(at));
    vs::write_handle(2, text, static_cast<std::uint16_t>(length));
    vs::end_process(static_cast<std::uint8_t>(0xC0 + vector));
}

namespace dos {

std::uint16_t psp_segment() {
    return program_psp;
}

}  // namespace dos
