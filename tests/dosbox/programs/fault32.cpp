// FAULT32: meets the processor exception its argument names (DIVIDE: a
// division by zero, INVALID: an invalid opcode, PROTECTION: a write
// through a segment the program does not own), which ends it with
// status 0xC0 + the vector; an exit function that runs would say so.
// HANDLER gives the driver the stub's event handler for every event first,
// reads the device twice and prints the events it was handed and where the
// entry lies, then meets the invalid opcode. WATCH gives the driver nothing:
// it prints where its own entry lies, empties the entry's slot, reads the
// device twice and says whether the driver called the entry all the same.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "device/driver.h"
#include "device/event_handler.h"
#include "dos/runtime/protected_mode.h"
#include "platform/link/event_entry.h"
#include "tests/dosbox/programs/test_output.h"

namespace {

void at_exit() {
    std::printf("exit functions ran\n");
}

void print_event(std::uint16_t events, std::uint16_t, std::int16_t, std::int16_t,
                 const device::EventRecord*) {
    std::printf("event %04X\n", events);
}

void print_entry(const dos::EventMailbox& mailbox) {
    std::printf("entry %04X:%04X\n", mailbox.entry.segment, mailbox.entry.offset);
}

void read_device_twice() {
    for (int i = 0; i < 2; ++i) {
        device::read_device();
        platform::driver::deliver_waiting_events();
    }
}

bool give_handler() {
    static device::EventHandler handler;
    if (!handler.install(0xFFFF, print_event))
        return false;
    read_device_twice();
    print_entry(dos::event_mailbox());
    return true;
}

void watch_entry() {
    const dos::EventMailbox mailbox = dos::event_mailbox();
    print_entry(mailbox);
    mailbox.slot->overrun = 0;
    mailbox.slot->pending = 0;
    read_device_twice();
    if (mailbox.slot->pending != 0)
        std::printf("the driver called the entry: event %04X\n", mailbox.slot->events);
    else
        std::printf("the driver did not call the entry\n");
}

}  // namespace

int main(int argc, char** argv) {
    dos_test::errors_to_output();
    std::atexit(at_exit);
    const std::string_view mode = argc > 1 ? argv[1] : "";
    if (mode == "WATCH") {
        watch_entry();
        return 0;
    }
    if (mode == "HANDLER" && !give_handler())
        return 1;
    std::printf("before the fault\n");
    if (mode == "DIVIDE") {
        volatile unsigned divisor = 0;
        volatile unsigned quotient = 7 / divisor;
        std::printf("quotient %u\n", quotient);
    } else if (mode == "INVALID" || mode == "HANDLER") {
        asm volatile("ud2");
    } else if (mode == "PROTECTION") {
        asm volatile("movw $0x28, %%ax\n\tmovw %%ax, %%es" ::: "ax");
    }
    return 0;
}
