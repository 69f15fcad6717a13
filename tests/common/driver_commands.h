// The driver stand-in and the machine tool run on a test's own machine, for
// the rigs that load the driver or look at the machine. The programs' paths
// are the ones a test is given (MOUSEDRV_PATH, VSDOS_PATH).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "tests/common/process.h"
#include "tests/common/test_machine.h"

namespace vstest {

// `mousedrv load --device <device>` in the machine's root; a failure fails
// the test with the program's standard error.
inline void load_driver(TestMachine& machine, const std::string& mousedrv_path,
                        const std::string& device = "striker") {
    const RunResult r = machine.run({mousedrv_path, "load", "--device", device}, machine.root());
    ASSERT_EQ(r.status, 0) << r.err;
}

// `vsdos <args>` in the machine's root: its standard output without the
// line feeds it ends in; a failure fails the test.
inline std::string vsdos(TestMachine& machine, const std::string& vsdos_path, Args args) {
    args.insert(args.begin(), vsdos_path);
    const RunResult r = machine.run(std::move(args), machine.root());
    EXPECT_EQ(r.status, 0) << r.err;
    std::string text = r.out;
    while (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

}  // namespace vstest
