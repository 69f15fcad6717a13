// What the machine tests share: a machine of the test's own, and the
// machine's programs run as real processes.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/common/process.h"
#include "tests/common/test_machine.h"

namespace machine_test {

using vstest::Process;
using vstest::RunResult;

// An existing file is replaced. The stream is a temporary, so the text is flushed and the file
// closed before the permissions change, and a script written here can be run as soon as the
// function returns.
inline void write_file(const std::filesystem::path& path, const std::string& text,
                       bool executable = false) {
    std::ofstream(path, std::ios::binary) << text;
    if (executable)
        std::filesystem::permissions(path, std::filesystem::perms::owner_all);
}

class MachineTest : public ::testing::Test {
  protected:
    Process start(const std::vector<std::string>& args) { return machine_.start(args); }
    RunResult run(const std::vector<std::string>& args) { return machine_.run(args); }

    // Must stay the first member: the three paths below are initialized from it in order of
    // declaration. A new fixture object is built for each test, so no machine is shared between
    // tests.
    vstest::TestMachine machine_;
    const std::filesystem::path root_ = machine_.root();
    const std::filesystem::path machine_dir_ = machine_.machine_dir();
    const std::filesystem::path cmouse_dir_ = machine_.cmouse_dir();
};

inline const std::string vsdos = VSDOS_PATH;
inline const std::string mousedrv = MOUSEDRV_PATH;
inline const std::string probe = PROBE_PATH;

}  // namespace machine_test
