// Calls between processes over either transport (VSDOS_TRANSPORT), the
// owner and the caller choosing alike or not: frames, a handler that calls a
// third process from inside its call, an owner that ends mid-call, an owner
// that speaks only the socket, and a doorbell caller that writes everything
// it can reach.
#include <linux/futex.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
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

// This process as a caller of the pairing's kind, whose calls wait for a
// reply no longer than `bound`; both are put back when the object goes.
class ImpatientCaller {
  public:
    ImpatientCaller(const char* transport, std::chrono::milliseconds bound)
        : bound_(platform::machine::detail::process_state().transport.reply_bound) {
        ::setenv("VSDOS_TRANSPORT", transport, 1);
        bound_ = bound;
    }
    ~ImpatientCaller() {
        ::unsetenv("VSDOS_TRANSPORT");
        bound_ = platform::machine::detail::default_reply_bound;
    }
    ImpatientCaller(const ImpatientCaller&) = delete;
    ImpatientCaller& operator=(const ImpatientCaller&) = delete;

  private:
    std::chrono::milliseconds& bound_;
};

// An owner that lives but never answers: the call fails at the bound with
// its own status, on a kept connection and on a new one alike, and calls to
// another owner go on.
TEST_P(TransportTest, ACallThatGetsNoReplyFailsAtTheBound) {
    Process stuck = start(as_owner({probe, "serve", "0x62", "7"}));
    ASSERT_EQ(stuck.line(), "ready");
    Process other = start(as_owner({probe, "serve", "0x63", "5"}));
    ASSERT_EQ(other.line(), "ready");
    std::string error;
    Machine* m = Machine::open(error);
    ASSERT_NE(m, nullptr) << error;
    const ImpatientCaller caller(GetParam().caller, std::chrono::milliseconds(100));
    Registers regs = frame_for(1);
    ASSERT_EQ(m->raise(0x62, regs), CallStatus::ok);
    for (const char* connection : {"kept", "new"}) {
        SCOPED_TRACE(std::string(connection) + " connection");
        regs = frame_for(2);
        regs.ax = stuck_call;
        const Registers sent = regs;
        EXPECT_EQ(m->raise(0x62, regs), CallStatus::no_reply);
        EXPECT_EQ(regs, sent);
    }
    EXPECT_NE(std::string(platform::machine::describe(CallStatus::no_reply)).find("no answer"),
              std::string::npos);
    regs = frame_for(3);
    EXPECT_EQ(m->raise(0x63, regs), CallStatus::ok);
    EXPECT_EQ(regs, transform(frame_for(3), 5));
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

// A peer of our own user that asks an owner for a doorbell as a caller
// would, then writes every byte of every page it was given, forges replies
// wherever a slot's words could lie, and rings every word.
class HostileDoorbellPeer {
  public:
    explicit HostileDoorbellPeer(std::uint32_t owner_pid) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const std::string path = platform::machine::detail::socket_path_for(owner_pid);
        std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
        socket_ = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
        EXPECT_EQ(connect(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        const platform::machine::detail::DoorbellAsk ask;
        EXPECT_EQ(send(socket_, &ask, sizeof ask, MSG_NOSIGNAL), static_cast<ssize_t>(sizeof ask));
        platform::machine::detail::DoorbellGrant grant;
        iovec part{&grant, sizeof grant};
        alignas(cmsghdr) char control[CMSG_SPACE(8 * sizeof(int))] = {};
        msghdr message{};
        message.msg_iov = &part;
        message.msg_iovlen = 1;
        message.msg_control = control;
        message.msg_controllen = sizeof control;
        EXPECT_EQ(recvmsg(socket_, &message, MSG_CMSG_CLOEXEC), static_cast<ssize_t>(sizeof grant));
        for (cmsghdr* header = CMSG_FIRSTHDR(&message); header != nullptr;
             header = CMSG_NXTHDR(&message, header)) {
            const std::size_t count = (header->cmsg_len - CMSG_LEN(0)) / sizeof(int);
            for (std::size_t i = 0; i < count; ++i) {
                int fd = -1;
                std::memcpy(&fd, CMSG_DATA(header) + i * sizeof(int), sizeof(int));
                struct stat info {};
                fstat(fd, &info);
                const auto bytes = static_cast<std::size_t>(info.st_size);
                void* at = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
                EXPECT_NE(at, MAP_FAILED);
                if (at != MAP_FAILED)
                    pages_.push_back({fd, static_cast<std::uint8_t*>(at), bytes});
            }
        }
    }
    ~HostileDoorbellPeer() {
        for (const Page& page : pages_) {
            munmap(page.at, page.bytes);
            close(page.fd);
        }
        close(socket_);
    }
    HostileDoorbellPeer(const HostileDoorbellPeer&) = delete;
    HostileDoorbellPeer& operator=(const HostileDoorbellPeer&) = delete;

    bool got_pages() const { return !pages_.empty(); }

    // One pass: every byte set to a value whose words name no entry and no
    // slow call, or every 64-byte record's reply marked as the answer to its
    // request; then a wake on every word.
    void scribble(int pass) {
        using platform::machine::detail::DoorbellSlot;
        const auto fill = static_cast<std::uint8_t>(0x80 | (pass & 0x7F));
        for (const Page& page : pages_) {
            if (pass % 2 == 0) {
                std::memset(page.at, fill, page.bytes);
            } else {
                for (std::size_t at = 0; at + sizeof(DoorbellSlot) <= page.bytes;
                     at += sizeof(DoorbellSlot)) {
                    auto* record = reinterpret_cast<DoorbellSlot*>(page.at + at);
                    std::atomic_ref<std::uint32_t>(record->reply_seq)
                        .store(std::atomic_ref<std::uint32_t>(record->request_seq).load());
                    record->status = 0;
                    const std::uint16_t word = fill * 0x0101;
                    record->regs = {word, word, word, word, word, word, word, word, word, word};
                }
            }
            for (std::size_t at = 0; at + 4 <= page.bytes; at += 4)
                syscall(SYS_futex, page.at + at, FUTEX_WAKE, 1, nullptr, nullptr, 0);
        }
    }

    // Tries to cut each page short or to grow it; gives how many tries worked.
    int resize_pages() {
        int resized = 0;
        for (const Page& page : pages_) {
            if (ftruncate(page.fd, static_cast<off_t>(page.bytes * 2)) == 0)
                ++resized;
            if (ftruncate(page.fd, 0) == 0)
                ++resized;
        }
        return resized;
    }

  private:
    struct Page {
        int fd = -1;
        std::uint8_t* at = nullptr;
        std::size_t bytes = 0;
    };
    int socket_ = -1;
    std::vector<Page> pages_;
};

// The peer can reach its own slot and the owner's bell, nothing of another
// caller's: the caller's every frame comes back right, and the owner serves
// on once the peer has gone.
TEST_F(MachineTest, ADoorbellPeerThatWritesAllItCanReachLeavesAnotherCallerAlone) {
    std::string error;
    ASSERT_NE(Machine::open(error), nullptr) << error;
    Process owner = start(with_transport("doorbell", {probe, "serve", "0x62", "7"}));
    ASSERT_EQ(owner.line(), "ready");
    Process caller = start(with_transport("doorbell", {probe, "raise", "0x62", "7", "3000"}));
    {
        HostileDoorbellPeer peer(static_cast<std::uint32_t>(owner.pid()));
        ASSERT_TRUE(peer.got_pages());
        // A caller the peer has stopped for good is given up on in time.
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        for (int pass = 0; caller.running() && std::chrono::steady_clock::now() < give_up; ++pass)
            peer.scribble(pass);
        EXPECT_EQ(peer.resize_pages(), 0);
    }
    const RunResult called = caller.wait();
    EXPECT_EQ(called.out, "ok 3000\n") << called.err;
    EXPECT_EQ(run({probe, "raise", "0x62", "7", "100"}).out, "ok 100\n");
}

}  // namespace
