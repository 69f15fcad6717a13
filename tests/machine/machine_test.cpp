// Machine memory, vectors, allocation and interrupts, in one process and
// between real processes.
#include "platform/machine/machine.h"

#include <sys/stat.h>

#include <set>

#include "platform/machine/machine_internal.h"
#include "tests/machine/harness.h"
#include "tests/machine/transform.h"

namespace {

using platform::machine::CallStatus;
using platform::machine::FarPtr;
using platform::machine::Machine;
using platform::machine::Registers;
using namespace machine_test;

// The error text goes into the failed expectation when no machine could be opened. The reference
// is to the object that open handed out, and the tests never delete it.
Machine& open_machine() {
    std::string error;
    Machine* m = Machine::open(error);
    EXPECT_NE(m, nullptr) << error;
    return *m;
}

TEST_F(MachineTest, NewMachineIsZeroWithLittleEndianVectors) {
    Machine& m = open_machine();
    // The mask keeps only the nine read, write and execute bits, which must come to 0700: nothing
    // for group or others.
    EXPECT_EQ(std::filesystem::status(machine_dir_).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_all);
    // ASSERT stops at the first byte that is not zero; EXPECT could report up to 655360 failures.
    for (std::uint32_t at = 0; at < 0xA0000; ++at) ASSERT_EQ(m.read8(at), 0) << at;
    // A vector takes four bytes at four times its number, so 0x60 lies at 0x180, with its segment
    // word at 0x182.
    m.set_vector(0x60, FarPtr{0x1234, 0x5678});
    EXPECT_EQ(m.read16(0x180), 0x5678);  // offset word first
    EXPECT_EQ(m.read16(0x182), 0x1234);
    EXPECT_EQ(m.read8(0x180), 0x78);
    EXPECT_EQ(m.vector(0x60), (FarPtr{0x1234, 0x5678}));
    m.write8(0x179B8, 0xCF);  // 1234:5678 is linear 0x12340 + 0x5678
    EXPECT_EQ(m.byte_at_vector(0x60), 0xCF);
    EXPECT_EQ(m.read8(platform::machine::memory_size_bytes), 0);  // beyond the end reads as 0
}

TEST_F(MachineTest, MemoryIsSharedWithOtherPrograms) {
    Machine& m = open_machine();
    ASSERT_EQ(run({vsdos, "poke", "0x500", "CF0102"}).status, 0);
    EXPECT_EQ(m.read8(0x500), 0xCF);
    // Bytes 01 02 at 0x501 make 0x0201, low byte first; the address is odd, so this also covers an
    // unaligned word.
    EXPECT_EQ(m.read16(0x501), 0x0201);
    m.set_vector(0x61, FarPtr{0x0050, 0x0001});
    EXPECT_EQ(run({vsdos, "vector", "0x61"}).out, "0050:0001\n");
    EXPECT_EQ(run({vsdos, "peek", "0x500", "3"}).out, "CF 01 02\n");
    // m stays open across the reset and has to see the zeroes without being opened again.
    ASSERT_EQ(run({vsdos, "reset"}).status, 0);
    EXPECT_EQ(m.read8(0x500), 0);
    EXPECT_TRUE(m.vector(0x61).is_null());
}

TEST_F(MachineTest, AllocationsNeverOverlapAndDeadOnesAreReclaimed) {
    Machine& m = open_machine();
    EXPECT_FALSE(m.allocate(0));
    auto a = m.allocate(4);
    auto b = m.allocate(2);
    ASSERT_TRUE(a && b);
    // Segments count paragraphs of 16 bytes, so the first block ends at *a + 4. The second may
    // start there or later, but not earlier.
    EXPECT_GE(*b, *a + 4);
    // A mark in the block to be freed; without it the zero check below would pass even if a reused
    // block were not cleared.
    m.write8(std::uint32_t{*b} << 4, 0x55);
    // The first block stays allocated, so the lowest gap that can hold one paragraph starts
    // exactly where this one did.
    m.release(*b);
    auto c = m.allocate(1);
    ASSERT_TRUE(c);
    EXPECT_EQ(*c, *b);  // first fit reuses the freed block, zeroed
    EXPECT_EQ(m.read8(std::uint32_t{*c} << 4), 0);
    // 0xA000 paragraphs are 0xA0000 bytes, the whole 640 KiB, part of which is already taken.
    EXPECT_FALSE(m.allocate(0xA000));  // more than the program area

    // What a program that has ended held is free again.
    const std::string other = run({probe, "alloc", "16"}).out;
    const int other_segment = std::stoi(other);
    ASSERT_GT(other_segment, 0);
    // The same size is asked for as the ended program had. First fit returns the same segment only
    // if that block is free again, and the test itself calls no reclaim in between.
    auto d = m.allocate(16);
    ASSERT_TRUE(d);
    EXPECT_EQ(*d, other_segment);
}

// The product is computed as int and cut back to 16 bits, so 0x8000 would give 0. The context must
// point to an int that outlives the entry; it counts the calls.
void double_ax(Registers& regs, void* context) {
    regs.ax = static_cast<std::uint16_t>(regs.ax * 2);
    ++*static_cast<int*>(context);
}

TEST_F(MachineTest, OwnEntryNullVectorIretAndBadEntry) {
    Machine& m = open_machine();
    Registers regs;
    regs.ax = 21;
    // Nothing has set 0x60 in this new machine, so its vector is still 0000:0000.
    EXPECT_EQ(m.raise(0x60, regs), CallStatus::null_vector);

    int calls = 0;
    auto entry = m.install_entry(double_ax, &calls);
    ASSERT_TRUE(entry);
    // The byte an entry points at tells a raise what it has found. It must not look like empty
    // memory (0) or like an iret (0xCF), which would return without calling the handler.
    EXPECT_NE(m.read8(entry->linear()), 0);
    EXPECT_NE(m.read8(entry->linear()), 0xCF);
    const FarPtr saved{0x0040, 0x0010};
    m.hook_vector(0x60, *entry, saved);
    // AX still holds 21, since the raise on the null vector had no handler to change it; one call
    // makes it 42.
    EXPECT_EQ(m.raise(0x60, regs), CallStatus::ok);
    EXPECT_EQ(regs.ax, 42);
    EXPECT_EQ(calls, 1);
    m.restore_vector(0x60, saved);
    EXPECT_EQ(m.vector(0x60), saved);

    m.write8(saved.linear(), 0xCF);  // an iret: returns at once, frame unchanged
    Registers before = machine_test::frame_for(5);
    regs = before;
    EXPECT_EQ(m.raise(0x60, regs), CallStatus::ok);
    EXPECT_EQ(regs, before);

    // At the same address, 0x410, there is now a byte that is neither an iret nor an installed
    // entry, so the raise has to be refused.
    m.write8(saved.linear(), 0x90);
    EXPECT_EQ(m.raise(0x60, regs), CallStatus::bad_entry);
    m.remove_entry(*entry);
    // This calls through the far pointer itself and not a vector, so a pointer kept after its
    // entry was removed is refused too.
    EXPECT_EQ(m.call(*entry, regs), CallStatus::bad_entry);
}

TEST_F(MachineTest, UndoingTheLaterOfTwoHooksOnOneVectorKeepsTheEarlierRecorded) {
    Machine& m = open_machine();
    int calls = 0;
    auto first = m.install_entry(double_ax, &calls);
    auto second = m.install_entry(double_ax, &calls);
    ASSERT_TRUE(first && second);
    const FarPtr original{0x0040, 0x0020};
    m.set_vector(0x64, original);
    m.hook_vector(0x64, *first, original);
    m.hook_vector(0x64, *second, *first);
    // The second entry now hooks two vectors. Undoing it on 0x64 must therefore match the vector
    // as well as the entry, or the record for 0x65 would be lost.
    m.hook_vector(0x65, *second, FarPtr{});
    m.restore_vector(0x64, *first);
    EXPECT_EQ(m.vector(0x64), *first);
    // This process ends without undoing the first hook: the machine puts the
    // vector back as it was before either, and leaves 0x65 to its own record.
    for (auto& hook : platform::machine::detail::bookkeeping().hooks) {
        // The pid is still running, but with another start time the record counts as left by an
        // ended process. The record for 0x65 keeps its true owner and so must survive the reclaim.
        if (hook.used != 0 && hook.vector == 0x64)
            hook.owner.start_time += 1;
    }
    m.reclaim_dead_owners();
    EXPECT_EQ(m.vector(0x64), original);
    EXPECT_EQ(m.vector(0x65), *second);
}

TEST_F(MachineTest, ChildRaisesTheVectorAThousandTimesWhileTheOwnerWaits) {
    Machine& m = open_machine();
    const FarPtr before{0x0060, 0x0000};
    m.write8(before.linear(), 0xCF);
    m.set_vector(0x60, before);
    // The child is looked up in the current directory, as a game would be.
    std::filesystem::create_symlink(probe, root_ / "RAISER.EXE");
    std::filesystem::current_path(root_);
    // The link is named RAISER.EXE but asked for as "raiser", so the lookup has to ignore case and
    // supply the extension. Both sides are given the same tag, 0x5A5A.
    const RunResult r =
        run({probe, "hook", "0x60", "0x5A5A", "--", "raiser", "raise", "0x60", "0x5A5A", "1000"});
    EXPECT_EQ(r.out, "ok 1000\nchild 0\n") << r.err;
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(m.vector(0x60), before);  // the owner put it back
}

TEST_F(MachineTest, OwnerKilledWhileHookedIsUndone) {
    Machine& m = open_machine();
    m.set_vector(0x62, FarPtr{0x1234, 0x5678});
    Process owner = start({probe, "serve", "0x62", "7"});
    // The line has to be awaited: before it, the hook may not be in place and the raise below
    // could find the old vector.
    ASSERT_EQ(owner.line(), "ready");
    EXPECT_EQ(run({probe, "raise", "0x62", "7", "3"}).out, "ok 3\n");
    owner.kill_now();

    // SIGKILL gives the owner no chance to unhook, so the vector still leads to it. The caller
    // must get an error and not wait for an answer.
    const RunResult gone = run({vsdos, "int", "0x62", "AX=1"});
    EXPECT_NE(gone.status, 0);
    EXPECT_NE(gone.err.find("owner process has ended"), std::string::npos) << gone.err;
    m.reclaim_dead_owners();
    EXPECT_EQ(m.vector(0x62), (FarPtr{0x1234, 0x5678}));
}

// The iterator's own descriptor for the directory is counted as well. It is there in each count,
// so comparing two counts is still exact.
int open_fd_count() {
    return static_cast<int>(std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                                          std::filesystem::directory_iterator{}));
}

TEST_F(MachineTest, ACallerKeepsNoConnectionToOwnersThatHaveEnded) {
    Machine& m = open_machine();
    int fds_with_one_owner = -1;
    for (int round = 0; round < 4; ++round) {
        Process owner = start({probe, "serve", "0x63", "3"});
        ASSERT_EQ(owner.line(), "ready");
        // Each call sends a different frame and checks the reply against the same transform
        // computed here, so a stale or mixed-up reply would show.
        for (int call = 0; call < 2500; ++call) {
            Registers regs = frame_for(call);
            ASSERT_EQ(m.raise(0x63, regs), CallStatus::ok);
            ASSERT_EQ(regs, transform(frame_for(call), 3));
        }
        // The baseline is taken after the first owner has been called, so it includes one live
        // connection. A connection kept for each ended owner would raise the count by one a round.
        if (round == 0)
            fds_with_one_owner = open_fd_count();
        EXPECT_EQ(open_fd_count(), fds_with_one_owner) << "round " << round;
        owner.kill_now();
    }
}

TEST_F(MachineTest, ReclaimLeavesTheSocketOfALaterProcessWithTheDeadOwnersPid) {
    Machine& m = open_machine();
    int calls = 0;
    ASSERT_TRUE(m.install_entry(double_ax, &calls));
    // Installing an entry creates this socket, named after the pid alone, so an earlier process
    // with the same pid would have used the same name.
    const auto socket = machine_dir_ / ("int-" + std::to_string(getpid()) + ".sock");
    ASSERT_TRUE(std::filesystem::exists(socket));
    // A hook left by an earlier process that had this pid.
    platform::machine::detail::HookRecord& hook = platform::machine::detail::bookkeeping().hooks[0];
    hook.vector = 0x70;
    hook.owner = platform::machine::detail::self_owner();
    // Same pid, different start time: the record belongs to an ended process, while the socket
    // belongs to this live one. A reclaim that compared only pids, or removed the socket by name,
    // would go wrong here.
    hook.owner.start_time += 1;
    hook.entry = FarPtr{0x1234, 0};
    hook.used = 1;
    m.set_vector(0x70, hook.entry);
    m.reclaim_dead_owners();
    EXPECT_TRUE(m.vector(0x70).is_null());
    EXPECT_TRUE(std::filesystem::exists(socket));
}

TEST_F(MachineTest, CallerKilledMidCallDoesNotWedgeTheOwner) {
    open_machine();
    Process owner = start({probe, "serve", "0x61", "9"});
    ASSERT_EQ(owner.line(), "ready");
    Process caller = start({vsdos, "int", "0x61", "AX=0xDEAD"});
    // The caller prints nothing to wait for, so a fixed pause gives its call time to get under way
    // before the kill.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    caller.kill_now();
    const RunResult after = run({vsdos, "int", "0x61", "AX=1", "BX=1"});
    EXPECT_EQ(after.status, 0) << after.err;
    // 15 characters cover just the AX and BX fields; the registers printed after them are not
    // compared.
    EXPECT_EQ(after.out.substr(0, 15), "AX=0002 BX=0008");
    owner.kill_now();
}

TEST_F(MachineTest, TwoProgramsHookAtOnce) {
    Machine& m = open_machine();
    Process first = start({probe, "serve", "0x60", "0x1111"});
    Process second = start({probe, "serve", "0x61", "0x2222"});
    ASSERT_EQ(first.line(), "ready");
    ASSERT_EQ(second.line(), "ready");
    EXPECT_NE(m.vector(0x60), m.vector(0x61));
    // Two callers on each owner at the same time.
    std::vector<Process> callers;
    for (const char* tag : {"0x1111", "0x2222"}) {
        // The third character of the tag picks the owner: "0x1111" goes to 0x60 and "0x2222" to
        // 0x61. All four callers are started before any is waited for, so their calls can overlap.
        const std::string vector = tag[2] == '1' ? "0x60" : "0x61";
        callers.push_back(start({probe, "raise", vector, tag, "300"}));
        callers.push_back(start({probe, "raise", vector, tag, "300"}));
    }
    for (auto& caller : callers) {
        EXPECT_EQ(caller.line(), "ok 300");
        EXPECT_EQ(caller.wait().status, 0);
    }
    first.kill_now();
    second.kill_now();
    m.reclaim_dead_owners();
    EXPECT_TRUE(m.vector(0x60).is_null());
    EXPECT_TRUE(m.vector(0x61).is_null());
}

TEST_F(MachineTest, AFreeVectorIsClaimedByOneProgramOnly) {
    Machine& m = open_machine();
    const FarPtr entry{0x1234, 0x0001};
    m.set_vector(0x60, FarPtr{0x0050, 0x0000});  // in use: points at a 0 byte
    m.set_vector(0x61, FarPtr{0x0050, 0x0010});
    m.write8(0x510, 0xCF);  // an iret counts as free
    // An empty result means the vector was in use. On success the result is the vector's former
    // value, which is what has to be restored later.
    EXPECT_FALSE(m.hook_free_vector(0x60, entry));
    EXPECT_EQ(m.hook_free_vector(0x61, entry), (FarPtr{0x0050, 0x0010}));
    EXPECT_EQ(m.vector(0x61), entry);
    // Makes 0x61 free again for the race below; it points at the iret, while 0x62 to 0x66 are
    // still null.
    m.restore_vector(0x61, FarPtr{0x0050, 0x0010});

    // Eight programs race for the six free vectors 0x61 to 0x66.
    std::vector<Process> racers;
    for (int tag = 1; tag <= 8; ++tag)
        racers.push_back(start({probe, "claim", std::to_string(tag)}));
    // The two programs that find no vector both print 0, which a plain set would fold into one. A
    // vector claimed twice would show up as well.
    std::multiset<int> claimed;
    for (auto& racer : racers) {
        claimed.insert(std::stoi(racer.line()));
        EXPECT_EQ(racer.wait().status, 0);
    }
    EXPECT_EQ(claimed, (std::multiset<int>{0, 0, 0x61, 0x62, 0x63, 0x64, 0x65, 0x66}));
}

TEST_F(MachineTest, RefusesUnsafeDirectoriesAndDamagedMemory) {
    std::filesystem::create_directory(machine_dir_);
    // The mode is set explicitly because the one given at creation depends on the umask.
    chmod(machine_dir_.c_str(), 0777);
    RunResult r = run({vsdos, "vector", "0"});
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.err.find("writable by others"), std::string::npos) << r.err;
    chmod(machine_dir_.c_str(), 0700);

    if (getuid() == 0) {  // only root can hand a directory to another user
        ASSERT_EQ(chown(machine_dir_.c_str(), 65534, 65534), 0);
        r = run({vsdos, "vector", "0"});
        EXPECT_NE(r.status, 0);
        EXPECT_NE(r.err.find("belongs to another user"), std::string::npos) << r.err;
        ASSERT_EQ(chown(machine_dir_.c_str(), 0, 0), 0);
    }

    ASSERT_EQ(run({vsdos, "poke", "0x400", "AB"}).status, 0);
    // This poke still succeeds because the header is intact when it opens the machine; the next
    // program to open it finds the damage.
    ASSERT_EQ(run({vsdos, "poke", "0xB0000", "00"}).status, 0);  // break the header
    r = run({vsdos, "peek", "0x400", "1"});
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.err.find("damaged"), std::string::npos) << r.err;
    // The header is still broken, yet the message must be about the size, so the size has to be
    // checked first.
    std::filesystem::resize_file(machine_dir_ / "memory", 4096);
    r = run({vsdos, "peek", "0x400", "1"});
    EXPECT_NE(r.err.find("wrong size"), std::string::npos) << r.err;
    // Reset has to work on memory that the other commands refuse to open, or a damaged machine
    // could not be recovered.
    ASSERT_EQ(run({vsdos, "reset"}).status, 0);  // a fresh machine again
    EXPECT_EQ(run({vsdos, "peek", "0x400", "1"}).out, "00\n");

    // A damaged allocation record (a block past the end of memory, no owner)
    // is dropped by the reclaim, which wipes nothing outside the program area.
    ASSERT_EQ(run({vsdos, "poke", "0xB0010", "FFFFFFFF"}).status, 0);
    // Segment 0xFFFF starts at linear 0xFFFF0, so this mark sits where a wipe of the damaged block
    // would begin.
    ASSERT_EQ(run({vsdos, "poke", "0xFFFF0", "AB"}).status, 0);
    r = run({vsdos, "reclaim"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(run({vsdos, "peek", "0xFFFF0", "1"}).out, "AB\n");
    EXPECT_EQ(run({vsdos, "peek", "0xB0010", "4"}).out, "00 00 00 00\n");
}

TEST_F(MachineTest, BadCommandLinesGiveAMessageAndChangeNothing) {
    ASSERT_EQ(run({vsdos, "vector", "0x60", "0012:0034"}).status, 0);
    // Several cases sit just past a limit: vector 256 when the last is 255, a two-byte peek
    // starting at the last byte, AX one above 0xFFFF. The bad pokes aim at 0x180, where vector
    // 0x60 is stored, so a partial write would show at the end.
    const std::vector<std::vector<std::string>> bad = {
        {vsdos},
        {vsdos, "frob"},
        {vsdos, "vector"},
        {vsdos, "vector", "256"},
        {vsdos, "vector", "0x60", "12345:0"},
        {vsdos, "vector", "0x60", "0012"},
        {vsdos, "vector", "sixty"},
        {vsdos, "peek", "0xFFFFF", "2"},
        {vsdos, "peek", "-1", "1"},
        {vsdos, "poke", "0x180", "XY"},
        {vsdos, "poke", "0x180", "ABC"},
        {vsdos, "int", "0x60", "QX=1"},
        {vsdos, "int", "0x60", "AX=0x10000"},
        {vsdos, "int", "0x60", "AX"},
        {vsdos, "reset", "now"},
        {mousedrv},
        {mousedrv, "frob"},
        {mousedrv, "load", "--device", "bogus"},
        {mousedrv, "load", "--fast"},
        {mousedrv, "status", "extra"},
    };
    for (const auto& args : bad) {
        const RunResult r = run(args);
        std::string line;
        for (const auto& a : args) line += a + " ";
        // Status 2 together with the usage text marks a refused command line; a mere non-zero
        // check would also accept a command that ran and failed.
        EXPECT_EQ(r.status, 2) << line;
        EXPECT_NE(r.err.find("usage:"), std::string::npos) << line << r.err;
    }
    EXPECT_EQ(run({vsdos, "vector", "0x60"}).out, "0012:0034\n");
    // Offset 0034 comes first and then segment 0012, each low byte first.
    EXPECT_EQ(run({vsdos, "peek", "0x180", "4"}).out, "34 00 12 00\n");
}

}  // namespace
