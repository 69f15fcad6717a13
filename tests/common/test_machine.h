// A machine of the test's own: a temporary directory that is drive C:, with
// the machine directory, the driver's directory C:\MOUSE and the programs'
// output in it. The test process's environment points there, and nothing of
// the developer's (other drives, COMSPEC, country settings) reaches the
// programs. It lies under /tmp so that the machine's socket paths stay short.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>

#include "tests/common/process.h"
#include "tests/common/temp_dir.h"

namespace vstest {

class TestMachine {
  public:
    TestMachine() : dir_("/tmp"), runner_(dir_.path() / "out") {
        for (char drive = 'A'; drive <= 'Z'; ++drive) {
            ::unsetenv((std::string("VSDOS_DRIVE_") + drive).c_str());
        }
        for (const char* name : {"COMSPEC", "VSDOS_COUNTRY", "VSDOS_CODEPAGE", "VSDOS_KEYBOARD"}) {
            ::unsetenv(name);
        }
        ::setenv("VSDOS_MACHINE", machine_dir().c_str(), 1);
        ::setenv("VSDOS_DRIVE_C", root().c_str(), 1);
        ::setenv("CMOUSE", "C:\\MOUSE", 1);
        std::filesystem::create_directories(cmouse_dir());
    }

    const std::filesystem::path& root() const { return dir_.path(); }
    std::filesystem::path machine_dir() const { return root() / "machine"; }
    std::filesystem::path cmouse_dir() const { return root() / "MOUSE"; }

    Process start(const Args& args, const std::filesystem::path& cwd = {}) {
        return runner_.start(args, cwd);
    }
    RunResult run(const Args& args, const std::filesystem::path& cwd = {}) {
        return runner_.run(args, cwd);
    }

  private:
    TempDir dir_;
    ProcessRunner runner_;
};

}  // namespace vstest
