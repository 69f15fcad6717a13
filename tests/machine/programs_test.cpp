// Child programs: lookup, start, exit status, replacement and signals.
#include "platform/machine/programs.h"

#include "platform/machine/machine.h"
#include "tests/machine/harness.h"

namespace {

using namespace machine_test;

// Each test works in an empty directory of its own and makes it the current one. Program lookup,
// the relative paths in the scripts and the probe processes started from here all depend on that.
class ProgramsTest : public MachineTest {
  protected:
    void SetUp() override {
        MachineTest::SetUp();
        work_ = root_ / "work";
        std::filesystem::create_directory(work_);
        std::filesystem::current_path(work_);
    }
    std::filesystem::path work_;
};

// The script leaves its arguments, joined by spaces, in ran.txt and ends with the given status. So
// script(3) run with -warp 1 writes "-warp 1" and exits with 3.
std::string script(int status) {
    return "#!/bin/sh\necho \"$*\" > ran.txt\nexit " + std::to_string(status) + "\n";
}

// Reads from the current directory and gives an empty string if no script has run. Each script
// truncates the file, so the line is that of the latest run.
std::string ran() {
    std::ifstream in("ran.txt");
    std::string line;
    std::getline(in, line);
    return line;
}

TEST_F(ProgramsTest, LooksUpTheProgramInTheCurrentDirectoryOnly) {
    struct File {
        std::string name, text;
        bool executable;
    };
    struct Case {
        std::vector<File> files;
        std::vector<std::string> args;
        std::optional<int> status;
    };
    // An empty status means the program did not start, which differs from a child that ended with
    // 0. The second row has both game.com and GAME.EXE, and status 1 shows that the .com file is
    // taken first.
    const std::vector<Case> cases = {
        {{{"GAME.EXE", script(3), true}}, {"game", "-warp", "1"}, 3},
        {{{"game.com", script(1), true}, {"GAME.EXE", script(2), true}}, {"game"}, 1},
        {{{"Game.Exe", script(5), true}}, {"gAmE.eXe"}, 5},
        {{{"RUN.BAT", "echo bat $1 > ran.txt\nexit 7\n", false}}, {"run", "x"}, 7},
        {{{"TEXT.EXE", "not a program\n", true}}, {"text"}, std::nullopt},
        {{{"NOEXEC.EXE", script(0), false}}, {"noexec"}, std::nullopt},
        {{}, {"sh"}, std::nullopt},  // on PATH, but not here
        {{}, {"missing"}, std::nullopt},
        {{}, {""}, std::nullopt},
    };
    for (const auto& c : cases) {
        for (const auto& f : c.files) write_file(work_ / f.name, f.text, f.executable);
        EXPECT_EQ(platform::machine::run_child(c.args), c.status) << c.args[0];
        // Files left behind would leak into the next row: GAME.EXE from the second row would also
        // match gAmE.eXe in the third.
        for (const auto& f : c.files) std::filesystem::remove(work_ / f.name);
    }
    // A directory is no program: named, it cannot start; looked up, the
    // search goes on to the batch file.
    std::filesystem::create_directory(work_ / "DOOM.EXE");
    write_file(work_ / "DOOM.BAT", "exit 6\n");
    EXPECT_EQ(platform::machine::run_child({"doom.exe"}), std::nullopt);
    EXPECT_EQ(platform::machine::run_child({"doom"}), 6);
    setenv("COMSPEC", "C:\\NOSUCH\\COMMAND.COM", 1);  // a batch file needs its interpreter
    EXPECT_EQ(platform::machine::run_child({"doom"}), std::nullopt);
    unsetenv("COMSPEC");

    write_file(work_ / "GAME.EXE", script(0), true);
    ASSERT_EQ(platform::machine::run_child({"game", "-warp", "1"}), 0);
    EXPECT_EQ(ran(), "-warp 1");  // the arguments in order
    write_file(work_ / "RUN.BAT", "echo bat $1 $2 > ran.txt\n");
    // This interpreter records its own arguments, then hands them to the real shell. The batch
    // file therefore still runs, and one call can be checked from both sides through ran.txt and
    // comspec.txt.
    write_file(work_ / "comspec", "#!/bin/sh\necho \"$*\" > comspec.txt\nexec /bin/sh \"$@\"\n",
               true);
    setenv("COMSPEC", (work_ / "comspec").c_str(), 1);
    ASSERT_EQ(platform::machine::run_child({"run", "a", "b"}), 0);
    EXPECT_EQ(ran(), "bat a b");
    std::ifstream via("comspec.txt");
    std::string line;
    std::getline(via, line);
    EXPECT_EQ(line, (work_ / "RUN.BAT").string() + " a b");  // the batch file through COMSPEC
}

TEST_F(ProgramsTest, ReplaceLooksHereFirstThenPath) {
    // The directory lies beside the working directory, so a program in it can be found through
    // PATH alone.
    const std::filesystem::path bin = root_ / "bin";
    std::filesystem::create_directory(bin);
    write_file(bin / "next", "#!/bin/sh\necho path $1\n", true);
    setenv("PATH", (bin.string() + ":/usr/bin:/bin").c_str(), 1);
    // The probe does the replacing because a successful call never returns, and would take the
    // test process with it. The probe prints "not replaced" if the call comes back.
    EXPECT_EQ(run({probe, "replace", "next", "one"}).out, "path one\n");
    // The name now exists in both places, and the output tells which of the two ran.
    write_file(work_ / "next", "#!/bin/sh\necho here $1\n", true);
    EXPECT_EQ(run({probe, "replace", "next", "two"}).out, "here two\n");
    EXPECT_EQ(run({probe, "replace", "nowhere"}).out, "not replaced\n");
}

TEST_F(ProgramsTest, TerminationSignalReachesTheChildAndTheOwnerStillRestores) {
    std::string error;
    platform::machine::Machine* m = platform::machine::Machine::open(error);
    ASSERT_NE(m, nullptr) << error;
    // A known value to recognise later: the owner saves it when it hooks the vector and must put
    // it back at the end.
    m->set_vector(0x63, platform::machine::FarPtr{0x0070, 0x0004});
    // With exec the sleep takes over the shell's process, so a signal sent to the child ends the
    // sleep itself and leaves no process behind.
    write_file(work_ / "SLEEPER.BAT", "echo started > started.txt\nexec sleep 30\n");
    Process owner = start({probe, "hook", "0x63", "1", "--", "sleeper"});
    // Waits up to 4 s (200 times 20 ms). The owner hooks before it starts the child, so once the
    // file exists the vector must differ from the saved one.
    for (int i = 0; i < 200 && !std::filesystem::exists(work_ / "started.txt"); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_TRUE(std::filesystem::exists(work_ / "started.txt"));
    EXPECT_NE(m->vector(0x63), (platform::machine::FarPtr{0x0070, 0x0004}));  // hooked
    const auto sent = std::chrono::steady_clock::now();
    kill(owner.pid(), SIGTERM);
    // A child ended by a signal is reported as 128 plus its number, here 128 + 15.
    EXPECT_EQ(owner.line(), "child 143");  // the child ended by SIGTERM
    EXPECT_EQ(owner.line(), "signal 15");
    owner.wait();
    // The limit is well under the 30 s sleep, so passing it proves that the signal ended the
    // child.
    EXPECT_LT(std::chrono::steady_clock::now() - sent, std::chrono::seconds(10));
    EXPECT_EQ(m->vector(0x63), (platform::machine::FarPtr{0x0070, 0x0004}));
}

TEST_F(ProgramsTest, ASignalThatComesWhileTheHandlerRunsStillLetsTheOwnerRestore) {
    std::string error;
    platform::machine::Machine* m = platform::machine::Machine::open(error);
    ASSERT_NE(m, nullptr) << error;
    m->set_vector(0x63, platform::machine::FarPtr{0x0070, 0x0004});
    std::filesystem::create_symlink(vsdos, work_ / "VS.EXE");
    // The child has a slow call served (2 s), sends the owner SIGTERM while
    // the handler runs, and ends: the owner sees the signal and the end together.
    write_file(work_ / "KICK.BAT",
               "./VS.EXE int 0x63 AX=0xDEAD > /dev/null &\nsleep 0.3\nkill -TERM $PPID\n");
    // The signal goes out after 0.3 s, inside the handler's 2 s. The child then ends by itself,
    // hence 0 here and not 143, and the owner passes that 0 on as its own exit status.
    Process owner = start({probe, "hook", "0x63", "1", "--", "kick"});
    EXPECT_EQ(owner.line(), "child 0");
    EXPECT_EQ(owner.line(), "signal 15");
    EXPECT_EQ(owner.wait().status, 0);
    EXPECT_EQ(m->vector(0x63), (platform::machine::FarPtr{0x0070, 0x0004}));
}

}  // namespace
