// Interrupt entries: a hooked vector raised through raise_interrupt() and
// through a real INT, from the program's stack and from a foreign one,
// served by C++ with the registers kept and the carry set; the entry
// far-called; chaining to the vector's previous handler; a handler raising
// another vector; the vector put back when the hooks go; the four entries
// running out.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <vector>

#include "dos/runtime/interrupts.h"
#include "dos/runtime/program.h"
#include "tests/dosbox/programs/test_output.h"

namespace {

// Registers passed to the assembly and handed back in the same record. The seven 32-bit fields
// take bytes 0 to 27 and the 16-bit ones follow from 28, so a field added or moved shifts what the
// assembly reads.
struct RawRegisters {
    std::uint32_t eax = 0, ebx = 0, ecx = 0, edx = 0, esi = 0, edi = 0, ebp = 0;
    std::uint16_t es = 0, fs = 0, gs = 0, flags = 0;
    std::uint16_t stack_segment = 0;  // 0: the program's own stack
};
static_assert(offsetof(RawRegisters, flags) == 34 && offsetof(RawRegisters, stack_segment) == 36,
              "raise_raw.S reads the record by offset");

// C linkage keeps the names unmangled, so that they match the assembly's symbols.
extern "C" void vs_test_raise_60(RawRegisters* regs);
// The target has the segment in its high half and the offset in its low half; the result is
// compared as the AX the handler left.
extern "C" std::uint32_t vs_test_far_call(std::uint32_t target, std::uint32_t ax);

constexpr std::uint8_t test_vector = 0x60;
constexpr std::uint8_t outer_vector = 0x61;

// Reads SS at the moment of the call, which lets a handler record the stack it was really entered
// on.
std::uint16_t stack_segment_now() {
    std::uint16_t ss;
    asm volatile("movw %%ss, %0" : "=r"(ss));
    return ss;
}

// Function 0x1234: AX = BX + CX, DX inverted, carry set; anything else is
// passed on.
class Adder final : public dos::InterruptHandler {
  public:
    dos::InterruptAction on_interrupt(dos::Registers& regs) override {
        ++calls;
        // Copied before any register is changed, so the checks can compare what the handler
        // received with what the caller set.
        seen = regs;
        seen_ss = stack_segment_now();
        if (regs.ax != 0x1234)
            return dos::InterruptAction::chain;
        regs.ax = static_cast<std::uint16_t>(regs.bx + regs.cx);
        // The complement is computed as an int, and the cast drops the upper bits: 0x00FF becomes
        // 0xFF00.
        regs.dx = static_cast<std::uint16_t>(~regs.dx);
        regs.set_carry(true);
        return dos::InterruptAction::served;
    }
    int calls = 0;
    dos::Registers seen;
    std::uint16_t seen_ss = 0;
};

// Function 0x5678 answers 0xAAAA; the rest goes on to the earlier handler.
class Front final : public dos::InterruptHandler {
  public:
    dos::InterruptAction on_interrupt(dos::Registers& regs) override {
        ++calls;
        // The registers are still untouched here, so the earlier handler gets the request as the
        // caller made it.
        if (regs.ax != 0x5678)
            return dos::InterruptAction::chain;
        regs.ax = 0xAAAA;
        return dos::InterruptAction::served;
    }
    int calls = 0;
};

// Raises the test vector from inside its own interrupt.
class Outer final : public dos::InterruptHandler {
  public:
    // The inner interrupt is answered by whatever handler holds the test vector, so an Adder must
    // be hooked there first. It adds 1 to the caller's BX, which makes 42 from 41.
    dos::InterruptAction on_interrupt(dos::Registers& regs) override {
        dos::Registers inner;
        inner.ax = 0x1234;
        inner.bx = regs.bx;
        inner.cx = 1;
        dos::raise_interrupt(test_vector, inner);
        regs.ax = inner.ax;
        return dos::InterruptAction::served;
    }
};

dos_test::Checks checks;

void check_raise(Adder& adder) {
    // Starting from the program's own registers gives DS the data segment, which the check on DS
    // below relies on.
    dos::Registers regs = dos::program_registers();
    regs.ax = 0x1234;
    regs.bx = 0x1111;
    regs.cx = 0x2222;
    regs.dx = 0x00FF;
    regs.si = 0x5151;
    regs.di = 0xD1D1;
    regs.bp = 0xB0B0;
    regs.es = 0xB800;
    dos::raise_interrupt(test_vector, regs);
    checks.expect(regs.ax == 0x3333 && regs.dx == 0xFF00 && regs.carry(),
                  "the handler's results come back");
    checks.expect(regs.si == 0x5151 && regs.di == 0xD1D1 && regs.bp == 0xB0B0,
                  "index registers are kept");
    checks.expect(regs.ds == dos::data_segment() && regs.es == 0xB800,
                  "segment registers are kept");
    checks.expect(adder.seen.es == 0xB800 && adder.seen.si == 0x5151 && adder.seen.bp == 0xB0B0,
                  "the handler sees the caller's registers");
    checks.group_done("raise_interrupt");
}

// The upper halves carry patterns of their own, so that a handler path saving only 16 bits would
// show. The low halves select the Adder's sum: 0x0100 + 0x0023 gives AX 0x0123, and DX 0xF0F0
// inverts to 0x0F0F.
RawRegisters raw_call(std::uint16_t stack_segment) {
    RawRegisters raw;
    raw.eax = 0xA5A51234;
    raw.ebx = 0xB5B50100;
    raw.ecx = 0xC5C50023;
    raw.edx = 0xD5D5F0F0;
    raw.esi = 0xE5E55555;
    raw.edi = 0xF5F56666;
    raw.ebp = 0x95957777;
    raw.es = 0x1234;
    raw.fs = 0x2345;
    raw.gs = 0x3456;
    raw.stack_segment = stack_segment;
    vs_test_raise_60(&raw);
    return raw;
}

// A stack_segment of 0 raises the interrupt on the program's stack; another value names the block
// to use as the stack. The expected results are the same for both.
void check_int_instruction(Adder& adder, std::uint16_t stack_segment, const char* group) {
    const RawRegisters raw = raw_call(stack_segment);
    checks.expect(raw.eax == 0xA5A50123 && raw.edx == 0xD5D50F0F, "results in the low halves");
    checks.expect(raw.ebx == 0xB5B50100 && raw.ecx == 0xC5C50023 && raw.esi == 0xE5E55555 &&
                      raw.edi == 0xF5F56666 && raw.ebp == 0x95957777,
                  "32-bit registers are kept");
    checks.expect(raw.es == 0x1234 && raw.fs == 0x2345 && raw.gs == 0x3456,
                  "ES, FS and GS are kept");
    checks.expect((raw.flags & dos::Registers::carry_flag) != 0, "the carry comes back set");
    // The segment comes from inside the handler, so this holds on a foreign stack only if the
    // entry switched stacks before calling C++.
    checks.expect(adder.seen_ss == dos::data_segment(),
                  "the handler runs on the program's stack segment");
    checks.group_done(group);
}

void check_far_call(const dos::InterruptEntry& entry) {
    const dos::FarPointer target = entry.far_call_address();
    // The segment is widened to 32 unsigned bits before the shift, which keeps segments from
    // 0x8000 up out of the sign bit of an int.
    const std::uint32_t ax =
        vs_test_far_call(std::uint32_t{target.segment} << 16 | target.offset, 0x1234);
    checks.expect(ax == 0x0123, "a far call reaches the handler and returns");
    checks.group_done("far call");
}

// Needs the Adder already hooked on the test vector, since that is the handler the second hook
// chains to. The locals go in reverse order, the hook first, then the entry, then the handler they
// refer to.
void check_chain(Adder& adder) {
    Front front;
    auto front_entry = dos::InterruptEntry::claim(front);
    dos::VectorHook front_hook(test_vector, *front_entry);
    dos::Registers regs;
    regs.ax = 0x5678;
    dos::raise_interrupt(test_vector, regs);
    checks.expect(regs.ax == 0xAAAA && front.calls == 1, "the later hook serves its function");
    // The Adder has counted the calls of earlier checks too, so only the difference tells whether
    // this one reached it.
    const int adder_calls = adder.calls;
    regs.ax = 0x1234;
    regs.bx = 2;
    regs.cx = 3;
    dos::raise_interrupt(test_vector, regs);
    checks.expect(regs.ax == 5 && front.calls == 2 && adder.calls == adder_calls + 1,
                  "the rest goes on to the earlier handler");
    // Unhooked here rather than at the end of the scope, so that the vector can be compared while
    // previous() is still at hand.
    front_hook.unhook();
    checks.expect(dos::get_vector(test_vector) == front_hook.previous(),
                  "unhooking puts the vector back");
    checks.group_done("chain");
}

// Relies on the Adder still being hooked on the test vector, which Outer raises from within its
// own handler.
void check_nested() {
    Outer outer;
    auto outer_entry = dos::InterruptEntry::claim(outer);
    dos::VectorHook outer_hook(outer_vector, *outer_entry);
    dos::Registers regs;
    regs.bx = 41;
    dos::raise_interrupt(outer_vector, regs);
    checks.expect(regs.ax == 42, "a handler raises another vector");
    checks.group_done("nested");
}

// Expects just the entry held by main to be in use: those of check_chain() and check_nested() went
// with their scopes. An entry still held elsewhere would make the count come out too low.
void check_slots(Adder& adder) {
    std::vector<dos::InterruptEntry> held;
    for (;;) {
        auto entry = dos::InterruptEntry::claim(adder);
        if (!entry)
            break;
        // Moved into the vector, which keeps the entry claimed after the loop's local is gone.
        held.push_back(std::move(*entry));
    }
    // One entry is the test vector's.
    checks.expect(held.size() == dos::InterruptEntry::slots - 1, "the entries run out");
    // Destroying the last held entry gives its slot back, so exactly one claim can succeed next.
    held.pop_back();
    checks.expect(dos::InterruptEntry::claim(adder).has_value(),
                  "a freed entry can be claimed again");
    checks.group_done("slots");
}

// A paragraph block from DOS (INT 21h 48h) to serve as a foreign stack.
std::uint16_t allocate_paragraphs(std::uint16_t paragraphs) {
    dos::Registers regs;
    regs.ax = 0x4800;
    regs.bx = paragraphs;
    // DOS reports failure by setting the carry, and AX then holds an error code instead of a
    // segment; hence the 0 returned in that case.
    regs = dos::call_dos(regs);
    return regs.carry() ? 0 : regs.ax;
}

}  // namespace

int main() {
    dos_test::errors_to_output();
    // Read before the first hook, as the reference for the last check.
    const dos::FarPointer original = dos::get_vector(test_vector);
    {
        // The inner scope ends the hook, the entry and the handler, in that order, before the
        // vector is compared with its original contents.
        Adder adder;
        auto entry = dos::InterruptEntry::claim(adder);
        checks.expect(entry.has_value(), "an entry is claimed");
        dos::VectorHook hook(test_vector, *entry);
        checks.expect(dos::get_vector(test_vector) == entry->address(),
                      "the vector points at the entry");
        check_raise(adder);
        check_int_instruction(adder, 0, "int on the program's stack");
        // 0x40 paragraphs of 16 bytes make a stack of 1024 bytes.
        const std::uint16_t foreign = allocate_paragraphs(0x40);
        // A 0 would mean the program's own stack to the assembly, so a failed allocation has to be
        // reported here.
        checks.expect(foreign != 0, "DOS gives a block for a foreign stack");
        check_int_instruction(adder, foreign, "int on a foreign stack");
        check_far_call(*entry);
        check_chain(adder);
        check_nested();
        check_slots(adder);
    }
    checks.expect(dos::get_vector(test_vector) == original,
                  "the vector holds its old contents again");
    checks.group_done("restore");
    return checks.status();
}
