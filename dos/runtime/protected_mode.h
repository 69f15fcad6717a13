// What the 32-bit target adds to the runtime. A 32-bit program runs in
// protected mode with flat code and data segments based at its XMS block:
// a pointer is an offset from the block's start, and conventional memory
// lies below it, reached by wrap-around. The rest of the runtime keeps the
// 16-bit target's interface: raise_interrupt() and call_dos() switch to
// real mode for the call with dos::Registers, the far_memory.h functions
// read and write real-mode addresses (segment:offset) in conventional
// memory, run_program() EXECs a child while the program waits in its XMS
// block. A DOS or BIOS call that takes a buffer takes a real-mode address:
// the program's own objects have none, so such data goes through the
// transfer buffer (dos::CallData, call_data.h, does it the same way for
// both targets). I/O ports: ports.h. Interrupts are off in protected mode; a wait loop makes
// a real-mode call (INT 16h function 01h, say) so that the BIOS clock and
// the keyboard move.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "dos/runtime/exec.h"
#include "dos/runtime/registers.h"

namespace dos {

// A block of conventional memory in the stub's memory for the buffers of
// DOS and BIOS calls: `data` is where the program reads and writes it,
// `segment`:0 where the call sees it.
struct TransferBuffer {
    std::byte* data = nullptr;
    std::uint16_t segment = 0;
    std::size_t bytes = 0;

    FarPointer address(std::size_t offset = 0) const {
        return {static_cast<std::uint16_t>(offset), segment};
    }
};
TransferBuffer transfer_buffer();
// 64 bytes of conventional memory that no call uses and that stay for the
// program's life, for a driver that writes to them on its own (the mouse
// driver's record area). `segment`:`offset` is where the driver sees them.
struct LastingMemory {
    std::byte* data = nullptr;
    FarPointer address;
    std::size_t bytes = 0;
};
LastingMemory lasting_memory();

// The driver event handler in the stub's memory (event_mailbox_dos32.S):
// `entry` is the real-mode address to give the driver as its handler, which
// keeps the one event not yet taken in `slot`. The handler fills an empty
// slot's fields first and sets `pending` last; while `pending` is set a new
// event is lost and `overrun` set. It runs only inside a real-mode call of
// the program (interrupts are off in protected mode), so the program reads
// a slot it has seen pending without the handler coming in between; it
// clears `overrun` and then `pending` when it has taken the event. The
// record of an extended event is copied to `record`, whose segment (offset
// 0) is `record_segment`.
struct EventSlot {
    std::uint8_t pending = 0;
    std::uint8_t overrun = 0;
    std::uint16_t events = 0, buttons = 0, x = 0, y = 0, si = 0, di = 0;
    std::uint16_t unused = 0;
    std::uint8_t record[16] = {};
};
static_assert(sizeof(EventSlot) == 32, "event_mailbox_dos32.S lays the slot out so");
struct EventMailbox {
    volatile EventSlot* slot = nullptr;
    FarPointer entry;
    std::uint16_t record_segment = 0;
};
EventMailbox event_mailbox();
// Whether the driver may hold the mailbox's entry as its handler: set by
// whoever gives it the entry, cleared once the driver has let it go. An
// end after a processor exception runs no exit step, so it tells the driver
// to drop the entry itself before the stub's memory goes back to DOS.
void set_event_entry_given(bool given);

// Where the program reaches the physical address `linear` below 16 MiB:
// conventional memory, the BIOS data area, VGA memory at 0xA0000.
std::byte* physical_memory(std::uint32_t linear);
inline std::byte* physical_memory(FarPointer at) {
    return physical_memory(at.linear());
}

// Ends the program and runs `path` in its place: the exit steps run as
// exit_program's do, then the program gives DOS all its memory but a few
// KiB of real-mode code (its XMS block too), EXECs `path` with the command
// tail `arguments` and ends with the child's status. Returns only when
// the program cannot be started (the file does not open, the tail is too
// long); `error` then says why, as run_program's would.
ChildResult replace_with_program(const char* path, std::string_view arguments);

}  // namespace dos
