// REAL32: the 32-bit target's ways into real mode and conventional memory:
// a far call (the XMS driver's entry), an interrupt's registers and carry,
// vectors set and put back, physical memory against far peeks, the lasting
// memory and the I/O ports; a 32-bit child (HELLO32.EXE), after which the
// program goes on in protected mode.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "dos/runtime/exec.h"
#include "dos/runtime/far_memory.h"
#include "dos/runtime/interrupts.h"
#include "dos/runtime/ports.h"
#include "dos/runtime/protected_mode.h"
#include "tests/dosbox/programs/test_output.h"

namespace {

dos_test::Checks checks;

void check_far_call() {
    dos::Registers query;
    query.ax = 0x4310;
    dos::raise_interrupt(0x2F, query);
    dos::Registers version;  // function 00h: the XMS version in AX
    dos::far_call({query.bx, query.es}, version);
    checks.expect(version.ax >= 0x0200, "the XMS driver answers a far call");
    checks.group_done("far call");
}

void check_registers() {
    const char missing[] = "NOSUCH.FIL";
    const dos::TransferBuffer buffer = dos::transfer_buffer();
    std::memcpy(buffer.data, missing, sizeof missing);
    dos::Registers open;
    open.ax = 0x3D00;
    open.ds = buffer.segment;
    open.dx = 0;
    open.si = 0x1357;
    open.bp = 0x2468;
    open = dos::call_dos(open);
    checks.expect(open.carry() && open.ax == 2, "DOS's error comes back with the carry");
    checks.expect(open.si == 0x1357 && open.bp == 0x2468 && open.ds == buffer.segment,
                  "the registers DOS keeps come back");
    dos::Registers version;
    version.ax = 0x3000;
    version = dos::call_dos(version);
    checks.expect(!version.carry() && version.al() >= 3, "the DOS version");
    checks.group_done("registers");
}

void check_vectors() {
    constexpr std::uint8_t vector = 0x66;
    const dos::FarPointer before = dos::get_vector(vector);
    const dos::FarPointer target{0x1234, 0x5678};
    {
        dos::VectorHook hook(vector, target);
        checks.expect(dos::get_vector(vector) == target, "a hook sets the vector");
        checks.expect(dos::peek16({vector * 4, 0}) == 0x1234, "the table holds it");
    }
    checks.expect(dos::get_vector(vector) == before, "the hook puts the vector back");
    checks.group_done("vectors");
}

void check_memory() {
    const std::byte* bios = dos::physical_memory(0x400);
    std::uint16_t equipment = 0;
    std::memcpy(&equipment, bios + 0x10, 2);
    checks.expect(equipment == dos::peek16({0x10, 0x40}), "physical memory is what peeks read");
    const dos::LastingMemory lasting = dos::lasting_memory();
    lasting.data[3] = std::byte{0x5A};
    checks.expect(dos::peek8({static_cast<std::uint16_t>(lasting.address.offset + 3),
                              lasting.address.segment}) == 0x5A,
                  "the lasting memory is where its address says");
    // The interrupt controller's mask, written back as it was.
    const std::uint8_t mask = dos::in_byte(0x21);
    dos::out_byte(0x21, mask);
    checks.expect(dos::in_byte(0x21) == mask, "the ports");
    checks.group_done("memory");
}

// The child leaves its own GDT loaded; the parent's next call must not
// care.
void check_child() {
    const dos::ChildResult child = dos::run_program("HELLO32.EXE", "3");
    checks.expect(child.ran() && child.status == 3, "a 32-bit child runs and ends");
    dos::Registers version;
    version.ax = 0x3000;
    version = dos::call_dos(version);
    checks.expect(!version.carry() && version.al() >= 3, "calls go on after the child");
    checks.group_done("child");
}

}  // namespace

int main() {
    dos_test::errors_to_output();
    check_far_call();
    check_registers();
    check_vectors();
    check_memory();
    check_child();
    return checks.status();
}
