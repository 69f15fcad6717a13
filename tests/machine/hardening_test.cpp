// The machine under bad input, full disks, damaged files, other users and
// kernels without pidfds.
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>

#include <cstring>

#include "device/driver.h"
#include "platform/machine/machine.h"
#include "platform/machine/machine_internal.h"
#include "tests/common/file_size_limit.h"
#include "tests/machine/harness.h"

namespace {

using platform::machine::CallStatus;
using platform::machine::FarPtr;
using platform::machine::Machine;
using platform::machine::Registers;
using namespace machine_test;
namespace fs = std::filesystem;

// Returns by reference what Machine::open hands back as a pointer, so a failed open shows its
// error text in the test's output. The check is EXPECT_NE because gtest's fatal ASSERT macros
// can't be used in a function that returns a value.
Machine& open_machine() {
    std::string error;
    Machine* m = Machine::open(error);
    EXPECT_NE(m, nullptr) << error;
    return *m;
}

// Shared between a test and raise_self through the context pointer. The handler has to overwrite
// inner, which starts as ok, for the test to see any other status; depth counts how often the
// handler was entered.
struct SelfRaise {
    Machine* machine = nullptr;
    int vector = 0;
    CallStatus inner = CallStatus::ok;
    int depth = 0;
};

void raise_self(Registers& regs, void* context) {
    auto* self = static_cast<SelfRaise*>(context);
    ++self->depth;
    // The inner raise works on a copy, so whatever it does to the registers cannot show up in the
    // outer caller's result. Only the 0x1234 set after it returns does, which proves that the
    // handler ran on to its end.
    Registers inner = regs;
    self->inner = self->machine->raise(self->vector, inner);
    regs.ax = 0x1234;
}

TEST_F(MachineTest, AHandlerRaisedFromInsideItsOwnCallFailsThatInnerCall) {
    Machine& m = open_machine();
    SelfRaise self{&m, 0x60};
    const auto entry = m.install_entry(raise_self, &self);
    ASSERT_TRUE(entry);
    m.hook_vector(0x60, *entry, FarPtr{});
    Registers regs;
    EXPECT_EQ(m.raise(0x60, regs), CallStatus::ok);
    EXPECT_EQ(regs.ax, 0x1234);
    // Had the inner raise entered the handler, depth would be 2 or more here.
    EXPECT_EQ(self.depth, 1);
    EXPECT_EQ(self.inner, CallStatus::reentered);
    EXPECT_NE(std::string(platform::machine::describe(self.inner)).find("from inside its own call"),
              std::string::npos);
    // Once the call is over, the entry is called again as usual.
    EXPECT_EQ(m.raise(0x60, regs), CallStatus::ok);
    EXPECT_EQ(self.depth, 2);
    m.restore_vector(0x60, FarPtr{});
}

void count_call(Registers&, void* context) {
    ++*static_cast<int*>(context);
}

// Two hooks on one vector undone in the order they were made: the vector
// is left pointing at the first entry, which is gone; the reclaim puts it
// right, so that the vector counts as free again.
TEST_F(MachineTest, ReclaimPutsRightAVectorLeftPointingAtARemovedEntry) {
    // Both passes run the same steps on vector 0x60, so each has to leave it free again for the
    // next.
    for (const bool by_command : {false, true}) {
        SCOPED_TRACE(by_command ? "vsdos reclaim" : "a later program's reclaim");
        Machine& m = open_machine();
        int calls = 0;
        const auto first = m.install_entry(count_call, &calls);
        const auto second = m.install_entry(count_call, &calls);
        ASSERT_TRUE(first && second);
        m.hook_vector(0x60, *first, FarPtr{});
        m.hook_vector(0x60, *second, *first);
        m.restore_vector(0x60, FarPtr{});  // the first launcher ends
        m.remove_entry(*first);
        // The second launcher puts back what it found when it hooked, which is *first, although
        // that entry has been removed by now.
        m.restore_vector(0x60, *first);  // then the second
        m.remove_entry(*second);
        ASSERT_EQ(m.vector(0x60), *first);
        if (by_command)
            ASSERT_EQ(run({vsdos, "reclaim"}).status, 0);
        else
            m.reclaim_dead_owners();
        EXPECT_TRUE(m.vector(0x60).is_null());
        // Reading as null is not enough: the vector must also be accepted as free by
        // hook_free_vector. The target 1234:0000 is just a value and is never raised.
        EXPECT_TRUE(m.hook_free_vector(0x60, FarPtr{0x1234, 0}));
        m.restore_vector(0x60, FarPtr{});
    }
}

// A program that ends while it holds the driver's vector leaves it at its
// dead entry; the next program takes it back before it looks for the driver.
TEST_F(MachineTest, AVectorThirtyThreeLeftByADeadProgramDoesNotHideTheDriver) {
    ASSERT_EQ(run({mousedrv, "load"}).status, 0);
    // Noted while the driver's own hook is in place, to compare with the vector after the holder's
    // death.
    const std::string driver = run({vsdos, "vector", "0x33"}).out;
    Process holder = start({probe, "serve", "0x33", "5"});
    ASSERT_EQ(holder.line(), "ready");
    holder.kill_now();
    // Called for its effect alone: the opening has to come after the kill and before
    // device_present looks for the driver.
    open_machine();
    EXPECT_TRUE(device::device_present());
    EXPECT_EQ(run({vsdos, "vector", "0x33"}).out, driver);
    device::forget_device();
}

// Every block of the memory file is reserved when it is made; a file system
// that cannot hold it is a clear error, never a SIGBUS later.
TEST_F(MachineTest, AMemoryFileThatCannotBeReservedIsAClearError) {
    {
        // The limit of 65536 bytes holds only inside this block, so that the run after it has room
        // again.
        const FileSizeLimit limit(64 * 1024);
        const RunResult r = run({vsdos, "vector", "0"});
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_NE(r.err.find("vsdos: cannot reserve the machine memory " +
                             (machine_dir_ / "memory").string()),
                  std::string::npos)
            << r.err;
    }
    // The failed attempt must not leave a partial file behind, which the next run would find in
    // place of none.
    EXPECT_FALSE(fs::exists(machine_dir_ / "memory"));
    EXPECT_EQ(run({vsdos, "vector", "0"}).out, "0000:0000\n");  // room again: a fresh machine
}

TEST_F(MachineTest, AMachineOnAFullFileSystemIsAClearError) {
    const fs::path small = root_ / "small";
    fs::create_directory(small);
    // A tmpfs of 256 KiB plays the full disk. Mounting takes privileges, so the test is skipped
    // where the kernel refuses.
    if (::mount("vstest", small.c_str(), "tmpfs", 0, "size=256k") != 0)
        GTEST_SKIP() << "cannot mount a small file system here";
    ::setenv("VSDOS_MACHINE", (small / "machine").c_str(), 1);
    for (const char* command : {"vector", "reset"}) {
        const RunResult r =
            run(command == std::string("reset") ? std::vector<std::string>{vsdos, "reset"}
                                                : std::vector<std::string>{vsdos, "vector", "0"});
        EXPECT_EQ(r.status, 1) << command << r.err;
        EXPECT_NE(r.err.find("cannot reserve the machine memory"), std::string::npos) << r.err;
    }
    ::umount2(small.c_str(), MNT_DETACH);
}

TEST_F(MachineTest, MemoryCutShortWhileInUseIsAClearMessageAndTheNextMachineSaysItIsFresh) {
    // A value other than zero is stored first, so that the 0000:0000 read at the end can only come
    // from a new machine.
    ASSERT_EQ(run({vsdos, "vector", "0x60", "1234:0000"}).status, 0);
    const RunResult cut = run({probe, "cut-short"});
    EXPECT_EQ(cut.status, 1);
    EXPECT_EQ(cut.out, "vector 0x60 0000\nwent on\n");  // the program reached its end
    EXPECT_NE(cut.err.find("the machine memory " + (machine_dir_ / "memory").string() +
                           " was cut short while in use; run 'vsdos reset'"),
              std::string::npos)
        << cut.err;
    // The next program succeeds with status 0 and mentions the replacement on stderr only, so its
    // stdout stays the plain vector.
    const RunResult next = run({vsdos, "vector", "0x60"});
    EXPECT_EQ(next.status, 0);
    EXPECT_EQ(next.out, "0000:0000\n");
    EXPECT_NE(next.err.find("vsdos: the machine memory " + (machine_dir_ / "memory").string() +
                            " was empty; a fresh machine replaces it"),
              std::string::npos)
        << next.err;
}

TEST_F(MachineTest, TheMachineDirectoryIsCheckedWithoutFollowingALinkAtItsEnd) {
    const fs::path elsewhere = root_ / "elsewhere";
    fs::create_directory(elsewhere);
    fs::permissions(elsewhere, fs::perms::owner_all | fs::perms::group_read |
                                   fs::perms::group_exec | fs::perms::others_read |
                                   fs::perms::others_exec);
    fs::create_directory_symlink(elsewhere, root_ / "link");
    // A trailing slash or "/." makes the kernel resolve the link, so a plain lstat of such a path
    // would describe the target directory. Every spelling must be refused, and the message names
    // the link without the ending.
    for (const std::string named : {"link", "link/", "link//", "link/."}) {
        SCOPED_TRACE(named);
        ::setenv("VSDOS_MACHINE", (root_ / named).c_str(), 1);
        const RunResult r = run({vsdos, "vector", "0"});
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find("the machine directory " + (root_ / "link").string() +
                             " is a symbolic link; refusing to use it"),
                  std::string::npos)
            << r.err;
        // The refusal has to come before anything is created through the link.
        EXPECT_FALSE(fs::exists(elsewhere / "memory"));
    }
    // The same directory named with dots and slashes is one machine.
    ::setenv("VSDOS_MACHINE", (root_ / "m").c_str(), 1);
    ASSERT_EQ(run({vsdos, "vector", "0x60", "0001:0002"}).status, 0);
    ::setenv("VSDOS_MACHINE", (root_.string() + "/./elsewhere/../m//").c_str(), 1);
    // The path goes through "." and into elsewhere and back out, then ends in two slashes; it
    // comes down to root_/m, where 0001:0002 was stored.
    EXPECT_EQ(run({vsdos, "vector", "0x60"}).out, "0001:0002\n");
}

// A machine that is refused is refused for what was found when it was
// opened: a FIFO is no memory file of another user's, a directory of another
// user's that cannot be entered is no file.
TEST_F(MachineTest, ARefusedMachineNamesWhatWasFound) {
    fs::create_directory(machine_dir_);
    // The FIFO has no writer, and a blocking open for reading would wait for one, so this run must
    // also come back at all.
    ASSERT_EQ(::mkfifo((machine_dir_ / "memory").c_str(), 0600), 0);
    const RunResult fifo = run({vsdos, "vector", "0"});
    EXPECT_EQ(fifo.status, 1);
    EXPECT_NE(fifo.err.find("the machine memory " + (machine_dir_ / "memory").string() +
                            " is not a regular file; refusing to use it"),
              std::string::npos)
        << fifo.err;

    if (::getuid() != 0)
        GTEST_SKIP() << "only root can make a directory of another user's";
    // Root's own directory, opened as another user who may not enter it.
    const fs::path closed = root_ / "closed";
    // Mode 0700 keeps the other user out of this directory, while 0711 on root_ lets that user
    // pass through to reach it without listing what is there.
    fs::create_directory(closed);
    ::chmod(closed.c_str(), 0700);
    ::chmod(root_.c_str(), 0711);
    // The child is a separate process, so its error text comes back to the parent through this
    // pipe.
    int reply[2];
    ASSERT_EQ(::pipe(reply), 0);
    const pid_t other = ::fork();
    if (other == 0) {
        // The group goes first: once the user id is no longer root's, the process may not change
        // its group any more.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            _exit(3);
        ::setenv("VSDOS_MACHINE", closed.c_str(), 1);
        std::string error;
        const bool opened = Machine::open(error) != nullptr;
        const bool sent =
            ::write(reply[1], error.data(), error.size()) == static_cast<ssize_t>(error.size());
        // Status 0 means that the open was refused and the whole message was sent; 3 means the ids
        // could not be changed. _exit keeps the forked copy from running the test program's own
        // cleanup.
        _exit(opened || !sent ? 1 : 0);
    }
    ::close(reply[1]);
    std::string said;
    char buffer[256];
    // Reads until end of file, which comes only when no write end is left open; that is why the
    // parent closes its own copy before this loop.
    for (ssize_t got; (got = ::read(reply[0], buffer, sizeof buffer)) > 0;)
        said.append(buffer, static_cast<std::size_t>(got));
    ::close(reply[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(other, &status, 0), other);
    ::chmod(root_.c_str(), 0700);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(said, "the machine directory " + closed.string() +
                        " belongs to another user; refusing to use it");
}

TEST_F(MachineTest, SocketsAndTheDirectoryArePrivateWhateverTheUmask) {
    fs::create_directory(machine_dir_);
    // The directory exists beforehand with mode 0755, so the machine has to narrow it to 0700 and
    // cannot rely on having made it.
    fs::permissions(machine_dir_, fs::perms::owner_all | fs::perms::group_read |
                                      fs::perms::group_exec | fs::perms::others_read |
                                      fs::perms::others_exec);
    // With umask 0 nothing is masked off, so private modes must come from the program itself. The
    // child inherits the mask at its start, and the test takes its own back right after.
    const mode_t before = ::umask(0);
    Process owner = start({probe, "serve", "0x60", "7"});
    ::umask(before);
    ASSERT_EQ(owner.line(), "ready");
    EXPECT_EQ(fs::status(machine_dir_).permissions() & fs::perms::all, fs::perms::owner_all);
    const fs::path socket = machine_dir_ / ("int-" + std::to_string(owner.pid()) + ".sock");
    struct stat info {};
    ASSERT_EQ(::stat(socket.c_str(), &info), 0);
    // The mask 07777 takes in the set-id and sticky bits too, so the mode must be exactly read and
    // write for the owner.
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    EXPECT_EQ(run({probe, "raise", "0x60", "7", "3"}).out, "ok 3\n");
}

// Even past the modes, an owner serves only its own user.
TEST_F(MachineTest, AnotherUserIsNotServed) {
    if (::getuid() != 0)
        GTEST_SKIP() << "only root can call as another user";
    Process owner = start({probe, "serve", "0x60", "7"});
    ASSERT_EQ(owner.line(), "ready");
    // The modes on the way to the socket and on the socket itself are opened next, so that file
    // permissions do not stop the other user and the refusal is left to the owner.
    const fs::path socket = machine_dir_ / ("int-" + std::to_string(owner.pid()) + ".sock");
    ::chmod(root_.c_str(), 0711);
    ::chmod(machine_dir_.c_str(), 0711);
    ::chmod(socket.c_str(), 0666);
    const pid_t other = ::fork();
    if (other == 0) {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            _exit(3);
        // SOCK_SEQPACKET keeps message boundaries, so the single send below arrives as one whole
        // request.
        const int fd = ::socket(AF_UNIX, SOCK_SEQPACKET, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // Copies at most one byte less than the array holds; the address was zeroed, so the path
        // stays terminated.
        std::strncpy(address.sun_path, socket.c_str(), sizeof address.sun_path - 1);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
            _exit(4);
        struct {
            std::uint16_t index = 0, reserved = 0;
            Registers regs;
        } request;
        if (::send(fd, &request, sizeof request, MSG_NOSIGNAL) != sizeof request)
            _exit(0);  // refused already
        char reply[64];
        // Bounds the wait at five seconds. A closed connection gives 0 and a timeout gives -1, and
        // both count as not served; only received bytes make the exit status 1.
        timeval wait{5, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
        _exit(::recv(fd, reply, sizeof reply, 0) > 0 ? 1 : 0);  // answered: 1
    }
    int status = 0;
    ASSERT_EQ(::waitpid(other, &status, 0), other);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: served another user";
    ::chmod(machine_dir_.c_str(), 0700);
    ::chmod(root_.c_str(), 0700);
    // Turning the stranger away must not end or block the owner: a call from its own user is still
    // answered.
    EXPECT_EQ(run({probe, "raise", "0x60", "7", "2"}).out, "ok 2\n");
}

// Where pidfd_open fails, the owner still serves while it waits.
TEST_F(MachineTest, WithoutAPidfdTheOwnerServesWhileItWaits) {
    open_machine();
    // The child is named just "raiser" below, which has to lead to RAISER.EXE in the current
    // directory, hence the link to the probe and the change of directory.
    std::filesystem::create_symlink(probe, root_ / "RAISER.EXE");
    std::filesystem::current_path(root_);
    ::setenv("VSDOS_NO_PIDFD", "1", 1);
    const RunResult r =
        run({probe, "hook", "0x60", "0x5A5A", "--", "raiser", "raise", "0x60", "0x5A5A", "500"});
    ::unsetenv("VSDOS_NO_PIDFD");
    // All 500 calls come from the very child whose end the owner is waiting for, so an owner that
    // only waited could not answer them.
    EXPECT_EQ(r.out, "ok 500\nchild 0\n") << r.err;
    EXPECT_EQ(r.status, 0);
    // A signal still reaches the child, and the owner restores after it.
    ::setenv("VSDOS_NO_PIDFD", "1", 1);
    Process owner = start({probe, "hook", "0x61", "1", "--", "raiser", "serve", "0x62", "2"});
    ::unsetenv("VSDOS_NO_PIDFD");
    // Gives the owner time to start its child before the signal is sent.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ::kill(owner.pid(), SIGTERM);
    const RunResult ended = owner.wait();
    // 143 is 128 + 15, the usual status for an end by SIGTERM. The comparison starts at "child" to
    // pass over anything printed before it.
    EXPECT_EQ(ended.out.substr(ended.out.find("child")), "child 143\nsignal 15\n") << ended.out;
}

TEST_F(MachineTest, AMachinePathTooLongForItsSocketsSaysHowLongItMayBe) {
    // The added part alone is 101 characters, so the path is over the limit whatever the length of
    // root_.
    const std::string dir = root_.string() + "/" + std::string(100, 'd');
    ::setenv("VSDOS_MACHINE", dir.c_str(), 1);
    const RunResult r = run({vsdos, "vector", "0"});
    EXPECT_EQ(r.status, 1);
    // The 87 agrees with Linux's 108-byte sun_path: 87 + 5 for "/int-" + 10 for the longest pid +
    // 5 for ".sock" + 1 for the terminator = 108.
    EXPECT_NE(
        r.err.find("vsdos: the machine directory path " + dir + " is too long for its sockets (" +
                   std::to_string(dir.size()) + " characters; it may be at most 87)"),
        std::string::npos)
        << r.err;
}

}  // namespace
