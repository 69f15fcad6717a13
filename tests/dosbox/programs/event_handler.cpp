// EVENTS <mask> <reads>: installs an event handler with the driver's
// function 12 for `mask` (hex), calls function 5301h `reads` times and
// prints each call of the handler: its registers and the record at SI:0.
// On its first call the handler reads the device itself, which must raise
// no event while it runs.
#include <array>
#include <cstdint>
#include <cstdio>
#include <optional>

#include "base/driver_protocol.h"
#include "base/text.h"
#include "dos/runtime/far_memory.h"
#include "dos/runtime/interrupts.h"
#include "dos/runtime/program.h"

namespace {

namespace function = base::driver::function;

struct Call {
    dos::Registers regs;
    std::array<std::uint8_t, 16> record{};
};

std::array<std::uint8_t, base::driver::reading_bytes> reading_buffer{};

void read_device() {
    dos::Registers regs = dos::program_registers();
    regs.ax = function::read_device;
    regs.dx = static_cast<std::uint16_t>(dos::far_address(reading_buffer.data()).offset);
    dos::raise_interrupt(base::driver::vector, regs);
}

class Handler final : public dos::InterruptHandler {
  public:
    dos::InterruptAction on_interrupt(dos::Registers& regs) override {
        if (count < calls.size()) {
            calls[count].regs = regs;
            dos::copy_from_far(calls[count].record.data(), {0, regs.si},
                               calls[count].record.size());
        }
        if (++count == 1)
            read_device();
        return dos::InterruptAction::served;
    }
    std::array<Call, 8> calls{};
    std::size_t count = 0;
};

int word_at(const std::array<std::uint8_t, 16>& bytes, std::size_t at) {
    return static_cast<std::int16_t>(bytes[at] | bytes[at + 1] << 8);
}

void set_handler(std::uint16_t mask, dos::FarPointer entry) {
    dos::Registers regs = dos::program_registers();
    regs.ax = function::event_handler;
    regs.cx = mask;
    regs.es = entry.segment;
    regs.dx = entry.offset;
    dos::raise_interrupt(base::driver::vector, regs);
}

// A number in `base` (16 or 10) digits; 0 for anything else.
unsigned number(const char* text, unsigned base) {
    unsigned value = 0;
    for (const char* c = text; *c != 0; ++c) {
        const int digit = base::hex_digit(*c);
        if (digit < 0 || static_cast<unsigned>(digit) >= base)
            return 0;
        value = value * base + static_cast<unsigned>(digit);
    }
    return value;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3)
        return 2;
    const auto mask = static_cast<std::uint16_t>(number(argv[1], 16));
    const unsigned reads = number(argv[2], 10);
    static Handler handler;
    std::optional<dos::InterruptEntry> entry = dos::InterruptEntry::claim(handler, 1024);
    if (!entry)
        return 3;
    set_handler(mask, entry->far_call_address());
    for (unsigned i = 0; i < reads; ++i) read_device();
    set_handler(0, {});
    for (std::size_t i = 0; i < handler.count && i < handler.calls.size(); ++i) {
        const Call& c = handler.calls[i];
        std::printf("AX=%04X BX=%04X CX=%04X DX=%04X DI=%04X pitch %d buttons %04X word14 %d\n",
                    c.regs.ax, c.regs.bx, c.regs.cx, c.regs.dx, c.regs.di, word_at(c.record, 6),
                    static_cast<unsigned>(word_at(c.record, 12)), word_at(c.record, 14));
    }
    std::printf("calls %u\n", static_cast<unsigned>(handler.count));
    return 0;
}
