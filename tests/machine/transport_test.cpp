// Calls between processes over either transport (VSDOS_TRANSPORT), the
// owner and the caller choosing alike or not: frames, a handler that calls a
// third process from inside its call, an owner that ends mid-call, and an
// owner that speaks only the socket.
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

#include "platform/machine/machine.h"
#include "platform/machine/machine_internal.h"
#include "tests/machine/harness.h"
#include "tests/machine/transform.h"

namespace {

using platform::machine::CallStatus;
using platform::machine::FarPtr;
using platform::machine::Machine;
using platform::machine::Registers;
using namespace machine_test;

struct Pairing {
    const char* owner;
    const char* caller;
};

std::vector<std::string> with_transport(const char* kind, std::vector<std::string> args) {
    args.insert(args.begin(), {"/usr/bin/env", std::string("VSDOS_TRANSPORT=") + kind});
    return args;
}

class TransportTest : public MachineTest, public ::testing::WithParamInterface<Pairing> {
  protected:
    std::vector<std::string> as_owner(std::vector<std::string> args) {
        return with_transport(GetParam().owner, std::move(args));
    }
    std::vector<std::string> as_caller(std::vector<std::string> args) {
        return with_transport(GetParam().caller, std::move(args));
    }
};

TEST_P(TransportTest, EveryFrameComesBackFromTwoCallersAtOnce) {
    Process owner = start(as_owner({probe, "serve", "0x62", "7"}));
    ASSERT_EQ(owner.line(), "ready");
    Process first = start(as_caller({probe, "raise", "0x62", "7", "2000"}));
    Process second = start(with_transport("doorbell", {probe, "raise", "0x62", "7", "2000"}));
    EXPECT_EQ(first.wait().out, "ok 2000\n");
    EXPECT_EQ(second.wait().out, "ok 2000\n");
}

// As the launcher calls the driver while it serves the game.
TEST_P(TransportTest, AHandlerCallsAThirdProcessFromInsideItsCall) {
    Process far = start(as_owner({probe, "serve", "0x63", "5"}));
    ASSERT_EQ(far.line(), "ready");
    Process near = start(as_caller({probe, "relay", "0x62", "7", "0x63", "5"}));
    ASSERT_EQ(near.line(), "ready");
    EXPECT_EQ(run(as_caller({probe, "raise", "0x62", "7", "500"})).out, "ok 500\n");
}

TEST_P(TransportTest, AnOwnerKilledMidCallEndsTheCall) {
    Process owner = start(as_owner({probe, "serve", "0x61", "9"}));
    ASSERT_EQ(owner.line(), "ready");
    Process caller = start(as_caller({vsdos, "int", "0x61", "AX=0xDEAD"}));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    owner.kill_now();
    const RunResult gone = caller.wait();
    EXPECT_NE(gone.status, 0);
    EXPECT_NE(gone.err.find("owner process has ended"), std::string::npos) << gone.err;
}

void PrintTo(const Pairing& pairing, std::ostream* out) {
    *out << pairing.owner << " owner, " << pairing.caller << " caller";
}

INSTANTIATE_TEST_SUITE_P(
    Pairings, TransportTest,
    ::testing::Values(Pairing{"doorbell", "doorbell"}, Pairing{"socket", "socket"},
                      Pairing{"doorbell", "socket"}, Pairing{"socket", "doorbell"}),
    [](const ::testing::TestParamInfo<Pairing>& info) {
        return std::string(info.param.owner) + "_owner_" + info.param.caller + "_caller";
    });

// An owner waiting for its child while the child calls it through the
// doorbell: a signal still ends the wait and reaches the child, with the
// child's end seen through a pidfd or through SIGCHLD alone.
TEST_F(MachineTest, ASignalReachesTheChildOfAnOwnerServingTheDoorbell) {
    std::filesystem::create_symlink(probe, root_ / "RAISER.EXE");
    std::filesystem::current_path(root_);
    for (const char* no_pidfd : {"", "1"}) {
        SCOPED_TRACE(std::string("VSDOS_NO_PIDFD=") + no_pidfd);
        Process owner =
            start({"/usr/bin/env", std::string("VSDOS_NO_PIDFD=") + no_pidfd, probe, "hook", "0x61",
                   "1", "--", "raiser", "relay", "0x62", "2", "0x61", "1"});
        ASSERT_EQ(owner.line(), "ready");
        // The child now keeps a doorbell connection to its owner.
        ASSERT_EQ(run({probe, "raise", "0x62", "2", "50"}).out, "ok 50\n");
        ::kill(owner.pid(), SIGTERM);
        const RunResult ended = owner.wait();
        EXPECT_EQ(ended.out, "ready\nchild 143\nsignal 15\n") << ended.err;
    }
}

// The frames of the socket protocol, as an owner built before the doorbell
// knows them.
struct SocketRequest {
    std::uint16_t index = 0;
    std::uint16_t reserved = 0;
    Registers regs;
};
struct SocketReply {
    std::uint16_t status = 0;
    std::uint16_t reserved = 0;
    Registers regs;
};

// Such an owner: one connection at a time, closed on any message that is
// not a request.
[[noreturn]] void serve_socket_only(int vector, std::uint16_t tag, int ready_fd) {
    std::string error;
    Machine* m = Machine::open(error);
    const std::optional<std::uint16_t> segment = m == nullptr ? std::nullopt : m->allocate(1);
    if (!segment)
        _exit(1);
    const platform::machine::detail::Owner self = platform::machine::detail::self_owner();
    std::uint8_t* entry = m->memory() + (std::uint32_t{*segment} << 4);
    entry[1] = 'V';
    std::memset(entry + 2, 0, 2);
    std::memcpy(entry + 4, &self.pid, 4);
    std::memcpy(entry + 8, &self.start_time, 8);
    entry[0] = platform::machine::detail::entry_marker;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = platform::machine::detail::socket_path_for(self.pid);
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int listener = socket(AF_UNIX, SOCK_SEQPACKET, 0);
    if (bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener, 8) != 0)
        _exit(1);
    m->hook_vector(vector, FarPtr{*segment, 0}, FarPtr{});
    if (write(ready_fd, "r", 1) != 1)
        _exit(1);
    for (;;) {
        const int connection = accept(listener, nullptr, nullptr);
        SocketRequest request;
        while (recv(connection, &request, sizeof request, 0) ==
               static_cast<ssize_t>(sizeof request)) {
            SocketReply reply;
            reply.regs = machine_test::transform(request.regs, tag);
            if (send(connection, &reply, sizeof reply, MSG_NOSIGNAL) < 0)
                break;
        }
        close(connection);
    }
}

// A forked process killed when the object goes, on every way out of a test.
struct ForkedOwner {
    pid_t pid = -1;
    ~ForkedOwner() {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
};

TEST_F(MachineTest, ACallerOfAnOwnerThatSpeaksOnlyTheSocketCallsOverIt) {
    std::string error;
    Machine* m = Machine::open(error);
    ASSERT_NE(m, nullptr) << error;
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    ForkedOwner owner{fork()};
    ASSERT_GE(owner.pid, 0);
    if (owner.pid == 0) {
        close(ready[0]);
        serve_socket_only(0x64, 3, ready[1]);
    }
    close(ready[1]);
    char c = 0;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    close(ready[0]);
    for (int call = 0; call < 200; ++call) {
        Registers regs = frame_for(call);
        ASSERT_EQ(m->raise(0x64, regs), CallStatus::ok) << "call " << call;
        ASSERT_EQ(regs, transform(frame_for(call), 3)) << "call " << call;
    }
    kill(owner.pid, SIGKILL);
    waitpid(std::exchange(owner.pid, -1), nullptr, 0);
    Registers regs;
    EXPECT_EQ(m->raise(0x64, regs), CallStatus::owner_gone);
}

}  // namespace
