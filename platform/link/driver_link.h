// The programs' line to the resident mouse driver on interrupt 0x33: a call
// with registers, and a record area the driver reads and writes at ES:DX.
// The host build reaches its machine's driver stand-in, the DOS build the
// real interrupt.
#pragma once

#include <cstdint>
#include <span>

namespace platform::driver {

// The registers the driver's functions take and give.
struct Registers {
    std::uint16_t ax = 0, bx = 0, cx = 0, dx = 0, si = 0, di = 0, es = 0;
};

// A reading (14 bytes) and the static data of function 0x53C1 (10 bytes).
inline constexpr std::uint16_t record_area_bytes = 24;

// Where the record area lies for ES:DX, and its bytes.
struct RecordArea {
    std::uint16_t segment = 0;
    std::uint16_t offset = 0;  // of its first byte
    std::span<std::uint8_t> bytes;
};

// Whether interrupt 0x33 holds a handler. The host first takes back what
// ended programs held, and says once on standard error why its machine
// cannot be used.
bool driver_vector_set();
// Raises 0x33 with `regs`; false, `regs` as they were, when nothing answers.
bool call_driver(Registers& regs);
// The program's record area of record_area_bytes; empty bytes when there is
// no memory for it.
RecordArea record_area();

// After a program's own text for a missing driver (`loaded` false) or device:
// one line on standard error, naming the program, that says how to load the
// driver here.
void advise_on_missing_driver(bool loaded);

}  // namespace platform::driver
