// The launchers and the driver under input a clumsy or hostile user gives:
// the driver's own vector named as the game's, and settings files that are
// FIFOs or devices.
#include <sys/stat.h>

#include "tests/launcher/launcher_rig.h"

namespace launcher_test {
namespace {

class HostileInput : public LauncherRig {
  protected:
    RunResult program(const std::string& path, Args args) {
        args.insert(args.begin(), path);
        return run(std::move(args), game_dir());
    }
};

// Hooking interrupt 0x33 would make the handler's device read call itself
// until the stack overflows: the launchers scan instead, and the driver
// stays on its vector.
TEST_F(HostileInput, TheDriversVectorNamedForTheGameIsPassedOverForTheScan) {
    load_driver("striker");
    install_game(game_dir(), "DOOM.EXE");
    install_game(game_dir(), "DOOM2.EXE");
    const std::string driver = vector_of(0x33);
    struct Row {
        const char* program;
        Args args;
        const char* chosen;
    };
    const Row rows[] = {
        {VSLAUNCH_PATH,
         {"doom", "-vector", "51", "--tics", "2", "--hz", "0"},
         "Communicating with interrupt vector 96 (0x60).\n"},
        {VSRUN_PATH,
         {"-vector", "0x33", "--tics", "2", "--hz", "0"},
         "Communicating with interrupt vector 0x60\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.program);
        const RunResult r = program(row.program, row.args);
        EXPECT_EQ(r.status, 0) << r.out << r.err;
        EXPECT_NE(r.out.find(row.chosen), std::string::npos) << r.out;
        EXPECT_NE(r.out.find(", interrupt 0x60\ntic 1 "), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("tic 2 "), std::string::npos) << r.out;
        EXPECT_EQ(vector_of(0x33), driver);
        EXPECT_EQ(vector_of(0x60), "0000:0000");
    }
}

// A settings file that is a FIFO or a device is a file that cannot be
// opened: the programs say so in their own words and go on.
TEST_F(HostileInput, SettingsFilesThatAreNoRegularFilesCannotBeOpened) {
    load_driver("striker");
    install_game(game_dir(), "DOOM.EXE");
    install_game(game_dir(), "DOOM2.EXE");
    struct Row {
        const char* what;
        fs::path file;
        std::string program;
        Args args;
        std::string said;
    };
    const Row rows[] = {
        {"doom.ini",
         root() / "MOUSE" / "doom.ini",
         VSLAUNCH_PATH,
         {"doom", "--tics", "0", "--quiet"},
         "Configuration file not found; using default configuration.\n"},
        {"VORLAN.CFG",
         game_dir() / "VORLAN.CFG",
         VSRUN_PATH,
         {"--tics", "0", "--quiet"},
         "Configuration file not found.\nUsing default configuration.\n"},
        {"mousedrv.ini",
         root() / "MOUSE" / "mousedrv.ini",
         MOUSEDRV_PATH,
         {"load"},
         "driver loaded on interrupt 0x33, device 76 (striker), sensitivity 100\n"},
    };
    for (const Row& row : rows) {
        for (const bool fifo : {true, false}) {
            SCOPED_TRACE(std::string(row.what) + (fifo ? " as a FIFO" : " as /dev/zero"));
            if (fifo)
                ASSERT_EQ(::mkfifo(row.file.c_str(), 0600), 0);
            else
                fs::create_symlink("/dev/zero", row.file);
            const RunResult r = program(row.program, row.args);
            EXPECT_EQ(r.status, 0) << r.out << r.err;
            EXPECT_NE(r.out.find(row.said), std::string::npos) << r.out;
            fs::remove(row.file);
        }
    }
}

}  // namespace
}  // namespace launcher_test
