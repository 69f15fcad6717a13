// The 32-bit side's view of the stub (stub_dos32.S): its call record and
// variables, reached through the flat segments below the XMS block.
#pragma once

#include <cstddef>
#include <cstdint>

#include "dos/runtime/registers.h"

extern "C" {
// The stub's first byte as a flat address (wrapped below the block).
extern std::uintptr_t vs_stub_flat;
// Labels of the stub: offsets in its segment.
extern char vs_stub_call[], vs_stub_linear[], vs_stub_block_base[], vs_stub_psp[],
    vs_stub_transfer_segment[];
extern char vs_stub_exec_path[], vs_stub_exec_tail[], vs_stub_lasting[], vs_transfer_bytes[];
}

namespace vs {

enum class StubCommand : std::uint16_t {
    interrupt = 0,
    far_call = 1,
    exit = 2,
    launch = 3,
    idle = 4
};

struct StubCall {
    dos::Registers regs;
    StubCommand command = StubCommand::interrupt;
    std::uint16_t vector = 0;
    dos::FarPointer target;
};
static_assert(sizeof(StubCall) == 28 && offsetof(StubCall, command) == 20 &&
                  offsetof(StubCall, target) == 24,
              "stub_dos32.S reads the record by offset");

// The stub's object `symbol` (a label of stub_dos32.S), as the program sees it.
template <typename T>
T& stub_object(const char* symbol) {
    return *reinterpret_cast<T*>(vs_stub_flat + reinterpret_cast<std::uintptr_t>(symbol));
}

// Does what `call` asks in real mode and gives the record back filled in.
void call_stub(StubCall& call);

}  // namespace vs
