// The main flow run inside the test process, so that what it must put back
// can be looked at directly: the vector's saved contents, the handler
// stack, the current drive and directories.
#include <unistd.h>

#include "launcher/handler_stack.h"
#include "launcher/launch.h"
#include "platform/dos/dos_files.h"
#include "platform/machine/machine.h"
#include "tests/launcher/launcher_rig.h"

namespace launcher_test {
namespace {

// Runs the launcher inside the test process and checks that the interrupt vector, the handler
// stack, the drive and the directories end as they began. SetUp prepares vector 0x60, launch()
// records the DOS drive and directory just before the run, and expect_everything_put_back()
// compares against those records, so it has meaning only after a launch(). The drive D test calls
// the launcher itself, because it must set D's directory between the state reset and the run.
class LaunchFlow : public LauncherRig {
  protected:
    void SetUp() override {
        LauncherRig::SetUp();
        load_driver("striker");
        std::string error;
        machine_ = platform::machine::Machine::open(error);
        ASSERT_NE(machine_, nullptr) << error;
        // The vector's old contents point at an iret, so it counts as free.
        machine_->write8(0x2000, 0xCF);
        machine_->set_vector(0x60, saved_);
    }

    // The directory change and the reset come before the two records, so these hold the state the
    // launcher starts from. A failed directory lookup is recorded as "?", which no later lookup
    // should match.
    int launch(const launcher_test::Args& args, const fs::path& cwd) {
        EXPECT_EQ(::chdir(cwd.c_str()), 0);
        platform::dos::reset_state();
        start_drive_ = platform::dos::current_drive();
        start_directory_ = platform::dos::current_directory(0).value_or("?");
        launcher_test::Args full = {"VSLAUNCH"};
        full.insert(full.end(), args.begin(), args.end());
        const int status = launcher::run_launcher(full);
        std::fflush(stdout);
        return status;
    }

    void expect_everything_put_back(const fs::path& cwd) {
        EXPECT_EQ(machine_->vector(0x60), saved_);
        EXPECT_FALSE(launcher::handler_stack_allocated());
        EXPECT_EQ(platform::dos::current_drive(), start_drive_);
        EXPECT_EQ(platform::dos::current_directory(0), start_directory_);
        // current_path() has its links resolved, so the expected path is resolved too.
        EXPECT_EQ(fs::current_path(), fs::canonical(cwd));
    }

    platform::machine::Machine* machine_ = nullptr;
    // Segment 0x0200 times 16 plus offset 0 is 0x2000, where SetUp writes the iret.
    const platform::machine::FarPtr saved_{0x0200, 0x0000};
    int start_drive_ = 0;
    std::string start_directory_;
};

// Starts in START while the settings name C:\GAME, so a directory left changed would show.
TEST_F(LaunchFlow, NormalRunPutsEverythingBack) {
    install_game(game_dir(), "DOOM.EXE");
    write_settings("doom", "directory = C:\\GAME\n");
    fs::create_directories(root() / "START");
    EXPECT_EQ(launch({"doom", "--tics", "2", "--hz", "0", "--quiet"}, root() / "START"), 0);
    expect_everything_put_back(root() / "START");
}

// EMPTY holds no game program: the run ends with status 1 and must still restore everything.
TEST_F(LaunchFlow, FailedStartPutsEverythingBack) {
    fs::create_directories(root() / "EMPTY");
    write_settings("doom", "directory = C:\\EMPTY\n");
    EXPECT_EQ(launch({"doom"}, game_dir()), 1);
    expect_everything_put_back(game_dir());
}

TEST_F(LaunchFlow, BuildEngineRunFreesTheHandlerStack) {
    install_game(game_dir(), "DUKE3D.EXE");
    EXPECT_EQ(launch({"duke3d", "--tics", "2", "--hz", "0", "--quiet"}, game_dir()), 0);
    expect_everything_put_back(game_dir());
}

TEST_F(LaunchFlow, GameOnAnotherDriveLeavesThatDrivesDirectoryAsItWas) {
    ::setenv("VSDOS_DRIVE_D", (root() / "d").c_str(), 1);
    install_game(root() / "d" / "GAMES", "D2.EXE");
    fs::create_directories(root() / "d" / "OTHER");
    EXPECT_EQ(::chdir(game_dir().c_str()), 0);
    platform::dos::reset_state();
    ASSERT_TRUE(platform::dos::change_directory("D:\\OTHER"));
    const int status = launcher::run_launcher(
        {"VSLAUNCH", "d2", "D:\\GAMES\\D2.EXE", "--tics", "1", "--hz", "0", "--quiet"});
    EXPECT_EQ(status, 0);
    EXPECT_EQ(platform::dos::current_directory(0), "C:\\GAME");
    // Number 0 asks for the current drive and 4 for D, counting from A as 1.
    EXPECT_EQ(platform::dos::current_directory(4), "D:\\OTHER");
    EXPECT_EQ(machine_->vector(0x60), saved_);
    EXPECT_FALSE(launcher::handler_stack_allocated());
}

}  // namespace
}  // namespace launcher_test
