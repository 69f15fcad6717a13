// The driver line on the host: interrupt 0x33 of the machine, and a record
// area in machine memory.
#include <cstdio>
#include <string>

#include "base/driver_protocol.h"
#include "platform/link/driver_link.h"
#include "platform/machine/machine.h"

namespace platform::driver {
namespace {

bool machine_failure_reported = false;
// Allocated once in each machine session of this process (a forked child or
// a reset machine allocates anew).
std::uint16_t area_segment = 0;
std::uint64_t area_session = 0;

machine::Machine* the_machine() {
    std::string error;
    return machine::Machine::open(error);
}

// As the_machine(), but says once on standard error why the machine cannot
// be used: the programs' own text only says the driver is missing.
machine::Machine* the_machine_reporting() {
    std::string error;
    machine::Machine* m = machine::Machine::open(error);
    if (m == nullptr && !machine_failure_reported) {
        machine_failure_reported = true;
        std::fflush(stdout);
        std::fprintf(stderr, "%s: %s\n", machine::program_name(), error.c_str());
    }
    return m;
}

}  // namespace

bool driver_vector_set() {
    machine::Machine* m = the_machine_reporting();
    if (m == nullptr)
        return false;
    // A program that died while it held vector 0x33 must not hide the driver.
    m->reclaim_dead_owners();
    return !m->vector(base::driver::vector).is_null();
}

bool call_driver(Registers& regs) {
    machine::Machine* m = the_machine();
    if (m == nullptr)
        return false;
    machine::Registers frame;
    frame.ax = regs.ax;
    frame.bx = regs.bx;
    frame.cx = regs.cx;
    frame.dx = regs.dx;
    frame.si = regs.si;
    frame.di = regs.di;
    frame.es = regs.es;
    if (m->raise(base::driver::vector, frame) != machine::CallStatus::ok)
        return false;
    regs = {frame.ax, frame.bx, frame.cx, frame.dx, frame.si, frame.di, frame.es};
    return true;
}

RecordArea record_area() {
    machine::Machine* m = the_machine();
    if (m == nullptr)
        return {};
    if (area_segment == 0 || area_session != m->session()) {
        constexpr auto paragraphs = static_cast<std::uint16_t>((record_area_bytes + 15) / 16);
        area_segment = m->allocate(paragraphs).value_or(0);
        area_session = m->session();
    }
    if (area_segment == 0)
        return {};
    const machine::FarPtr at{area_segment, 0};
    return {area_segment, 0, {m->memory() + at.linear(), record_area_bytes}};
}

void advise_on_missing_driver(bool loaded) {
    std::fflush(stdout);
    std::fprintf(stderr, "%s: %s\n", machine::program_name(),
                 loaded ? "the driver stand-in serves another device; load it with the one "
                          "wanted: mousedrv load --device striker (or gyrox), with --source "
                          "joystick for a gamepad"
                        : "no driver stand-in is loaded on this machine; load it first: "
                          "mousedrv load (mousedrv load --source joystick for a gamepad)");
}

}  // namespace platform::driver
