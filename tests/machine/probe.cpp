// A small program for the machine tests: hooks a vector with a known frame
// transform and serves it (waiting for a child, or alone), raises a vector
// and checks every frame, allocates memory, or replaces itself.
//
//   probe hook VEC TAG [--] CHILD ARGS...   hook, run the child, restore
//   probe serve VEC TAG                     hook, print "ready", serve forever
//   probe relay VEC TAG NEXT NEXT_TAG       as serve, with a handler that first raises
//                                           NEXT (served elsewhere) and checks its frame
//   probe raise VEC TAG COUNT               raise COUNT times, check every frame
//   probe alloc PARAGRAPHS                  allocate, print the segment, end
//   probe claim TAG                         claim the first free of 0x60-0x66, print it
//   probe events MASK                       set a driver event handler, print "ready", serve
//   probe replace PROGRAM ARGS...           replace this process
//   probe cut-short                         truncate the memory file, then read it
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/machine/machine.h"
#include "platform/machine/programs.h"
#include "tests/machine/transform.h"

namespace {

platform::machine::Machine* open_or_die() {
    std::string error;
    platform::machine::Machine* m = platform::machine::Machine::open(error);
    if (m == nullptr) {
        std::fprintf(stderr, "probe: %s\n", error.c_str());
        std::exit(3);
    }
    return m;
}

std::uint16_t tag_storage = 0;

void handler(platform::machine::Registers& regs, void* context) {
    if (regs.ax == machine_test::slow_call)
        sleep(2);
    while (regs.ax == machine_test::stuck_call) pause();
    regs = machine_test::transform(regs, *static_cast<std::uint16_t*>(context));
}

// What a relaying handler calls from inside its own call.
struct Relay {
    platform::machine::Machine* machine = nullptr;
    int next_vector = 0;
    std::uint16_t next_tag = 0;
};
Relay relay;

void relaying_handler(platform::machine::Registers& regs, void* context) {
    platform::machine::Registers inner = regs;
    const bool passed =
        relay.machine->raise(relay.next_vector, inner) == platform::machine::CallStatus::ok &&
        inner == machine_test::transform(regs, relay.next_tag);
    regs = machine_test::transform(regs, *static_cast<std::uint16_t*>(context));
    if (!passed)
        regs.es = 0xBAD;
}

platform::machine::FarPtr hook(platform::machine::Machine& m, int vector, std::uint16_t tag,
                               platform::machine::InterruptHandler serving = handler) {
    tag_storage = tag;
    m.reclaim_dead_owners();
    auto entry = m.install_entry(serving, &tag_storage);
    if (!entry) {
        std::fprintf(stderr, "probe: no entry\n");
        std::exit(3);
    }
    const platform::machine::FarPtr saved = m.vector(vector);
    m.hook_vector(vector, *entry, saved);
    return saved;
}

int raise_many(platform::machine::Machine& m, int vector, std::uint16_t tag, int count) {
    for (int i = 0; i < count; ++i) {
        const platform::machine::Registers sent = machine_test::frame_for(i);
        platform::machine::Registers regs = sent;
        const platform::machine::CallStatus status = m.raise(vector, regs);
        if (status != platform::machine::CallStatus::ok) {
            std::printf("call %d: %s\n", i, platform::machine::describe(status));
            return 1;
        }
        if (regs != machine_test::transform(sent, tag)) {
            std::printf("call %d: wrong frame\n", i);
            return 1;
        }
    }
    std::printf("ok %d\n", count);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv, argv + argc);
    if (args.size() < 2)
        return 2;
    const std::string& command = args[1];
    if (command == "replace" && args.size() >= 3) {
        platform::machine::replace_program({args.begin() + 2, args.end()});
        std::printf("not replaced\n");
        return 1;
    }
    platform::machine::Machine* m = open_or_die();
    if (command == "cut-short") {
        // As another program cutting the file short while this one maps it.
        const char* dir = std::getenv("VSDOS_MACHINE");
        if (dir == nullptr || truncate((std::string(dir) + "/memory").c_str(), 0) != 0)
            return 2;
        std::printf("vector 0x60 %04X\n", m->vector(0x60).segment);
        std::printf("went on\n");
        return 0;
    }
    if (command == "alloc" && args.size() == 3) {
        auto segment = m->allocate(static_cast<std::uint16_t>(std::stoi(args[2])));
        std::printf("%d\n", segment ? *segment : -1);
        return 0;
    }
    if (command == "claim" && args.size() == 3) {
        const auto tag = static_cast<std::uint16_t>(std::stoi(args[2], nullptr, 0));
        int claimed = 0;
        for (int vector = 0x60; vector <= 0x66 && claimed == 0; ++vector) {
            if (m->hook_free_vector(vector, platform::machine::FarPtr{0x1234, tag}))
                claimed = vector;
        }
        std::printf("%d\n", claimed);
        return 0;
    }
    if (command == "events" && args.size() == 3) {
        auto entry = m->install_entry(handler, &tag_storage);
        platform::machine::Registers regs;
        regs.ax = 0x000C;
        regs.cx = static_cast<std::uint16_t>(std::stoi(args[2], nullptr, 0));
        regs.es = entry ? entry->segment : 0;
        if (!entry || m->raise(0x33, regs) != platform::machine::CallStatus::ok)
            return 3;
        std::printf("ready\n");
        std::fflush(stdout);
        for (;;) m->serve(1000);
    }
    if (args.size() < 4)
        return 2;
    const int vector = std::stoi(args[2], nullptr, 0);
    const auto tag = static_cast<std::uint16_t>(std::stoi(args[3], nullptr, 0));
    if (command == "raise" && args.size() == 5) {
        return raise_many(*m, vector, tag, std::stoi(args[4]));
    }
    if (command == "serve") {
        hook(*m, vector, tag);
        std::printf("ready\n");
        std::fflush(stdout);
        for (;;) m->serve(1000);
    }
    if (command == "relay" && args.size() == 6) {
        relay = {m, std::stoi(args[4], nullptr, 0),
                 static_cast<std::uint16_t>(std::stoi(args[5], nullptr, 0))};
        hook(*m, vector, tag, relaying_handler);
        std::printf("ready\n");
        std::fflush(stdout);
        for (;;) m->serve(1000);
    }
    if (command == "hook" && args.size() >= 5) {
        std::size_t first = args[4] == "--" ? 5 : 4;
        const platform::machine::FarPtr saved = hook(*m, vector, tag);
        auto status =
            platform::machine::run_child({args.begin() + static_cast<long>(first), args.end()});
        m->restore_vector(vector, saved);
        if (status) {
            std::printf("child %d\n", *status);
        } else {
            std::printf("not started\n");
        }
        if (platform::machine::pending_termination_signal() != 0) {
            std::printf("signal %d\n", platform::machine::pending_termination_signal());
        }
        return status ? *status : 4;
    }
    return 2;
}
