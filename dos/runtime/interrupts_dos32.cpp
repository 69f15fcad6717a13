// Interrupts and far calls of the 32-bit target: each goes to real mode
// through the stub with the registers in its call record.
#include "dos/runtime/interrupts.h"
#include "dos/runtime/stub_call_dos32.h"

extern "C" void vs_call_real();

namespace vs {

void call_stub(StubCall& call) {
    StubCall& record = stub_object<StubCall>(vs_stub_call);
    record = call;
    asm volatile("" ::: "memory");
    vs_call_real();
    asm volatile("" ::: "memory");
    call = record;
}

}  // namespace vs

namespace dos {

void raise_interrupt(std::uint8_t vector, Registers& regs) {
    vs::StubCall call{regs, vs::StubCommand::interrupt, vector, {}};
    vs::call_stub(call);
    regs = call.regs;
}

void far_call(FarPointer target, Registers& regs) {
    vs::StubCall call{regs, vs::StubCommand::far_call, 0, target};
    vs::call_stub(call);
    regs = call.regs;
}

}  // namespace dos
